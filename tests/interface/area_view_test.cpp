#include "interface/area_view.h"

#include <gtest/gtest.h>

#include "area_view_fixture.h"

namespace {

class AreaViewTest : public ViewFixture<CAreaView> {};

}  // namespace
