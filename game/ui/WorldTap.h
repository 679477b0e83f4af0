// Taps on figures and props of the world (tap to start, tap to edit): a press or a new touch that
// the interface does not take, whose ray from the main camera hits the object or one of its children.
#pragma once

namespace eng {
class Component;
}

/// True in the frame a mouse press or a new touch lands on `self`'s object (or a child of it)
/// through the main camera, within 500 m, with no interface element under it; with
/// `notWhileFocused`, also not while an interface element has the keyboard or pad focus.
bool TappedInWorld(const eng::Component& self, bool notWhileFocused);
