/*
 * Sets the Image's alpha to the text's times `alpha`, or 0 without a text.
 */
#include "ui/text_plate.h"

#include "engine/runtime/game_object.h"

void TextPlate::Follow() {
  auto* image = gameObject().GetComponent<engine::ui::Image>();
  if (!image) return;
  image->color.a = text ? alpha * text->color.a : 0;
}
