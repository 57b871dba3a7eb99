#pragma once
// A plain SQL script in the form isql reads: statements end at the current terminator,
// which "SET TERM" changes; terminators inside quotes and comments do not count. Used
// for the base layout and the update run's plain scripts, which keep no version.

#include <QString>
#include <QStringList>

namespace fb {
class Database;
class Transaction;
}

namespace SqlScript {

// The statements of a script, trimmed, without their terminators and without the
// "SET TERM" commands; a blank piece is dropped.
QStringList Split(const QString &text, const QString &terminator = QStringLiteral(";"));

// Runs every statement on the transaction, committing after each one ("COMMIT" and
// "COMMIT WORK" commit too). The first failure raises fb::Error naming the statement.
void Execute(fb::Database &db, fb::Transaction &tr, const QString &text,
             const QString &terminator = QStringLiteral(";"));

} // namespace SqlScript
