#pragma once
// Hexadecimal digits read the way the stored values and colours were written: "$" + digits as an
// integer, with the same conversion error for anything else.
#include <QString>

// One or two hexadecimal digits as a number; anything else, including nothing at all, raises EZelpo
// "'$<digits>' is not a valid integer value".
int ToByteHex(const QString& aDigitos);
