#pragma once

namespace kivelo {

/// Makes assistive technology name every text field by its hint, masked
/// fields included.
///
/// Qt Quick reports no name at all for a field that hides what is typed
/// (whatever `Accessible.name` says), so a screen reader announced the
/// password field as a nameless "password text". Our own interface for text
/// fields names each by its `Accessible.name`, else its placeholder text,
/// keeps the password state, and exposes only the displayed characters (the
/// mask characters of a masked field), never the typed text. Buttons placed
/// inside a field (the search field's clear button) are its children, so a
/// screen reader finds them.
///
/// Call once before the first window; repeated calls do nothing.
void installTextFieldAccessibility();

} // namespace kivelo
