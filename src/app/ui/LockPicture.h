#pragma once
// The padlock shown beside the password edits, drawn in code (the program ships no image
// files).

#include <QPixmap>

QPixmap LockPicture(int aSize = 48);
