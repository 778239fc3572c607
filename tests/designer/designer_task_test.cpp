// The Designer task on its own: before the area form exists (or after it went)
// activating and deactivating it reach nothing, whatever "System" says.
#include <gtest/gtest.h>

#include "core/description.h"
#include "designer/designer.h"
#include "interface/area_form.h"
#include "support/memory_settings.h"

TEST(DesignerTask, DoesNothingWithoutTheAreaForm) {
  MemorySettings settings;
  ASSERT_EQ(gAreaForm, nullptr);
  for (int system : {0, 1}) {
    settings.integers["System"] = system;
    CDesignerTask task(CDescriptionNode::emptyNode());
    EXPECT_EQ(gDesignerTask, &task);
    task.activate();
    EXPECT_TRUE(task.isActive());
    EXPECT_EQ(gDesigner, nullptr);
    task.deactivate();
    EXPECT_FALSE(task.isActive());
  }
  EXPECT_EQ(gDesignerTask, nullptr);
}
