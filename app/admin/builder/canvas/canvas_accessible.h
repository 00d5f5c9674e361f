// The builder canvas for assistive technology: the canvas carries its label and has one child
// per card, a button named by the card's texts, selected when the card is, pressed to select it.
#pragma once

namespace velto::admin::builder {

// Once per process; the canvas calls it when made.
void installCanvasAccessibility();

} // namespace velto::admin::builder
