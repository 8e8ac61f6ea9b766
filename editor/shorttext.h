// Texts taken from files and settings (paths above all) can be of any length. What a window shows of them
// is kept short, so that laying it out costs little whatever the input: wrapping one long unbroken run of
// characters costs the text layout time that grows with the square of its length.
#pragma once

#include <QString>

// A run of more than 120 characters without a blank keeps its first and last 59 characters with "..."
// between them; a text still longer than 2,000 characters keeps its first 1,400 and last 500 the same way.
// Shorter texts come back unchanged. Linear in the text's length.
QString ShortenedForDisplay(const QString& text);
// Only the second step of ShortenedForDisplay, for texts shown on one line that is never wrapped (a tooltip):
// a text longer than 2,000 characters keeps its first 1,400 and last 500. Linear in the text's length.
QString CappedForDisplay(const QString& text);
