// schema-listing <data file>                     prints the schema listing
// schema-listing <data file> --check <golden>    exit 1 and the differing lines when they differ
// schema-listing <data file> --write <golden>    rewrites the golden file

#include "data/SchemaListing.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbError.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <cstdio>

namespace {

// Compares by position, not as a true diff: one line inserted near the top shifts the rest, so
// later lines are reported too. Output stops after 40 differing lines.
void printDifferences(const QString &expected, const QString &actual)
{
    const QStringList a = expected.split(u'\n'), b = actual.split(u'\n');
    int shown = 0;
    for (qsizetype i = 0; i < std::max(a.size(), b.size()) && shown < 40; ++i) {
        // value() gives an empty string past the end of the shorter list, so the loop can run to
        // the longer length.
        const QString x = a.value(i), y = b.value(i);
        if (x == y)
            continue;
        std::fprintf(stderr, "line %lld\n  golden:   %s\n  template: %s\n", static_cast<long long>(i + 1),
                     qUtf8Printable(x), qUtf8Printable(y));
        ++shown;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name counts as an argument: size 2 is the data file alone, size 4 adds an option
    // and its golden path.
    if (args.size() != 2 && !(args.size() == 4 && (args.at(2) == "--check" || args.at(2) == "--write"))) {
        std::fprintf(stderr, "uso: schema-listing <arquivo de dados> [--check|--write <listagem>]\n");
        return 2;
    }
    // Declared outside the try block so the text outlives the database object.
    QString listing;
    try {
        fb::Database db;
        db.attach(args.at(1));
        listing = SchemaListing::Listing(db);
    } catch (const fb::Error &e) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.message()));
        return 1;
    }
    if (args.size() == 2) {
        std::fputs(listing.toUtf8().constData(), stdout);
        return 0;
    }
    if (args.at(2) == "--write") {
        // QSaveFile replaces the target only on commit(), so a failed write leaves the previous
        // golden file intact.
        QSaveFile f(args.at(3));
        if (!f.open(QIODevice::WriteOnly) || f.write(listing.toUtf8()) < 0 || !f.commit()) {
            std::fprintf(stderr, "Não foi possível gravar %s\n", qUtf8Printable(args.at(3)));
            return 1;
        }
        return 0;
    }
    QFile f(args.at(3));
    // Opened without the Text flag, so a carriage return in the golden file counts as a
    // difference.
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "Arquivo não encontrado: %s\n", qUtf8Printable(args.at(3)));
        return 1;
    }
    const QString golden = QString::fromUtf8(f.readAll());
    if (golden == listing)
        return 0;
    printDifferences(golden, listing);
    return 1;
}
