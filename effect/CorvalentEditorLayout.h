#pragma once

class CorvalentEffect;

// Builds the pedal's editor (363 x 334, its 27 controls in their fixed order),
// tells the effect where its lights are and attaches the editor, which pushes
// every parameter's value into the controls. Called once, at the end of the
// effect's constructor; the images are decoded once per process. Throws
// std::bad_alloc when memory runs out, leaving no editor and nothing leaked.
void BuildCorvalentEditor(CorvalentEffect& effect);
