// Line edits for names stored in records: typing stops at one length while code may show a longer text,
// and only characters that the record's Windows-1252 text can hold get in.
#pragma once

class QLineEdit;

// The user may type at most `typed` characters; code may set up to `stored`. A longer text shown by code
// can still be shortened by the user, but not lengthened.
void LimitTypedLength(QLineEdit* edit, int typed, int stored);

// The edit accepts only characters that Windows-1252 can store: a typed one that it cannot is refused, and
// such characters are dropped from pasted text (and from text set by code), so that what the box shows is
// what the record stores. Works together with LimitTypedLength, in either order.
void RestrictToWindows1252(QLineEdit* edit);
