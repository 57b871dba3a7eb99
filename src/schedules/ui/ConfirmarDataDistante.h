#pragma once
// The questions the entry and schedule editors ask before saving a date far from today.

class QDate;

// True when the date is within 62 days of today, either way, or the user confirms it.
bool ConfirmarDataDistante(const QDate &aData);
// True when the due date is at most 62 days in the past (or in the future), or the user
// confirms it.
bool ConfirmarVencimentoPassado(const QDate &aVencimento);
