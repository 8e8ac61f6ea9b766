// A line edit whose typing stops at one length while code may show a longer text.
#pragma once

class QLineEdit;

// The user may type at most `typed` characters; code may set up to `stored`. A longer text shown by code
// can still be shortened by the user, but not lengthened.
void LimitTypedLength(QLineEdit* edit, int typed, int stored);
