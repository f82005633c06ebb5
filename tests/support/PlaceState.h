// Puts one field of one of the view's state values as given, the rest as it stands, through
// the view's operation that puts a whole value back (TEditeur::PlaceSelection, PlaceSettings, PlaceReadingState): for tests
// that set up a state directly, including states that the view's operations never make.
// AdoptChanged gives the view its own document with some parts changed (given cuts, styles,
// vocalisation changes, a text), through the operation that takes a document read from a file.
#pragma once

#include "view/Editor.h"

template <typename T, typename V>
void PlaceSelectionField(TEditeur& view, T Selection::*field, V value)
{
    Selection s = view.selection();
    s.*field = static_cast<T>(value);
    view.PlaceSelection(s);
}

template <typename T, typename V>
void PlaceSettingsField(TEditeur& view, T ViewSettings::*field, V value)
{
    ViewSettings s = view.settings();
    s.*field = static_cast<T>(value);
    view.PlaceSettings(s);
}

// The field may be one of the work state's, which the reading state holds.
template <typename T, typename C, typename V>
void PlaceReadingField(TEditeur& view, T C::*field, V value)
{
    ReadingState s = view.readingState();
    s.*field = static_cast<T>(value);
    view.PlaceReadingState(s);
}

// The view's document as it stands (view.Stored()) with the parts that `change` sets, taken in
// one step as a document read from a file is (TEditeur::AdoptDocument): the caret then stands
// at the start with no selection, and the undo history starts afresh. A test that needs a
// caret, a selection or an undo history sets them up afterwards.
template <typename Change>
void AdoptChanged(TEditeur& view, Change change)
{
    StoredView stored = view.Stored();
    change(stored);
    view.AdoptDocument(stored);
}
