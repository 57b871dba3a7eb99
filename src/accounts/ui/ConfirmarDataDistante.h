#pragma once
// The question every entry editor asks before saving a date far from today.

class QDate;

// True when the date is within 62 days of today or the user confirms it.
bool ConfirmarDataDistante(const QDate &aData);
