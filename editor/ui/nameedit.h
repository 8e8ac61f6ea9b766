// Line edits for names stored in records: typing stops at one length while code may show a longer text,
// and only characters that the record's Windows-1252 text can hold get in.
#pragma once

class QLineEdit;

// The user may enter at most `typed` characters; code may set up to `stored` (-1: any length). A longer text
// shown by code can still be shortened by the user, but not lengthened. Typed and pasted text, also text that
// replaces a selection, is cut so that the box does not pass `typed`.
void LimitTypedLength(QLineEdit* edit, int typed, int stored = -1);

// The edit accepts only characters that Windows-1252 can store: a typed one that it cannot is refused, and
// such characters are dropped from pasted text (and from text set by code), so that what the box shows is
// what the record stores. Works together with LimitTypedLength, in either order.
void RestrictToWindows1252(QLineEdit* edit);

// Both calls also keep control characters (tabs, line breaks) out of what the user enters: a name is one
// line wherever it is shown. Text set by code keeps them.
