// The two readings of an instruction text, and its line ends.
//
// In an instruction a bar joins the written form of a word to its spoken form, with no
// spaces: "texte|tekst" shows "texte" and speaks "tekst". A form ends at a word separator of
// the speech layer (IsSeparator: the bar itself is one, the hyphen is not), so that
// "porte-manteau|portemanteau" is one word on each side. Text is Windows-1252 bytes.
//
// Plain functions without Qt: the instruction window, printing and the tests share them.
#pragma once

#include <string>
#include <string_view>

// What is shown and printed: each bar is dropped together with the characters after it up
// to, but not including, the next separator or the end.
std::string WrittenForm(std::string_view s);

// What is spoken: each bar is dropped together with the characters before it back to, but
// not including, the previous separator or the start. The text is read from its end, so a
// word with two bars speaks only what follows the last one.
std::string SpokenForm(std::string_view s);

// The text with every line end (CR LF, a lone CR or a lone LF) written CR LF, the form in
// which the instruction is kept whatever the editing widget gives.
std::string WithCrLf(std::string_view s);
