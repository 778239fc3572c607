/*
 * Draws a wall through its template in the view's current rotation, and can delete the object
 * hanging on it through the World service.
 */
#include "world/wall_sprite.h"

#include "world/cell_view_geometry.h"
#include "world/game_interface.h"
#include "world/tile_templates.h"
#include "world/world_object.h"
#include "world/world_service.h"

CWallSprite::CWallSprite(CWallTemplate* wallTemplate, int32_t side, int32_t state, CWorldObject* attachedObject)
    : mTemplate(wallTemplate), mSide(side), mState(state), mAttached(attachedObject) {}

int16_t CWallSprite::height() const { return mTemplate ? mTemplate->height() : 0; }

void CWallSprite::draw() {
  if (!mTemplate) return;
  CWorldView* view = areaView();
  int rotation = view ? view->geometry().rotation() : 0;
  // Side 3 at rotation 1 gives 8, which the mask turns into view side 0. Without a view, the
  // rotation counts as 0.
  mTemplate->drawWall(mState, (mSide + rotation + 4) & 3);
}

void CWallSprite::destroy() {
  CWorldObject* object = mAttached;
  if (!object) return;
  if (gWorldService) gWorldService->deleteObject(object);
  // Deleting it through its area has detached it; without a World it only lets go.
  mAttached = nullptr;
}
