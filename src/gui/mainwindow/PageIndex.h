#pragma once

namespace piltrane {

/// The notebook's pages, by their index in the tab strip.
constexpr int MainPageIndex = 0;
constexpr int CheckPageIndex = 1;
constexpr int EditorPageIndex = 2;
constexpr int CharacterSetPageIndex = 3;
constexpr int PreferencesPageIndex = 4;

} // namespace piltrane
