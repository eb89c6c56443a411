#pragma once

// The LV2 identity of the pedal. We own no web domain, so the URI is a name
// of our own (a URN under the maker's name) that cannot collide with anyone's
// address and never has to resolve. Hosts store sessions by it: never change it.
inline constexpr char kCorvalentLv2Uri[] = "urn:velorbit:corvalent";
// Its X11 user interface, named the same way; hosts remember it too.
inline constexpr char kCorvalentLv2UiUri[] = "urn:velorbit:corvalent:ui";
// The terms the pedal ships under; no public licence has been chosen.
inline constexpr char kCorvalentLicenceUri[] = "urn:velorbit:licence:proprietary";
