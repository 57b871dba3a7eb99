/*
 * Reads Firebird's system tables inside one read-only transaction and turns them into text. Each
 * query comes back from rows() as lists of strings, and the code picks values by position, so a
 * change to a select list must be matched where its rows are read. Details such as index fields,
 * columns, constraints, parameters and grants are first gathered in maps keyed by their owner's
 * name, then printed when the owner's own query reaches it. Order comes from the queries, except
 * for constraints, which are sorted here, and views, which are held back until the indexes are
 * out.
 */
#include "data/SchemaListing.h"
#include "fb/FbDatabase.h"
#include "fb/FbStatement.h"
#include "fb/FbTransaction.h"

#include <QMap>
#include <QStringList>

namespace SchemaListing {

namespace {

// Field descriptions of RDB$FIELDS, in the column order typeName() reads.
const QString FieldColumns = QStringLiteral(
    "f.RDB$FIELD_TYPE, f.RDB$FIELD_SUB_TYPE, f.RDB$FIELD_LENGTH, f.RDB$CHARACTER_LENGTH, "
    "f.RDB$FIELD_PRECISION, f.RDB$FIELD_SCALE, f.RDB$SEGMENT_LENGTH, cs.RDB$CHARACTER_SET_NAME");
const QString FieldJoin = QStringLiteral(
    " left join RDB$CHARACTER_SETS cs on cs.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID");

// Type fields start at position 4 here, the number Listing() passes to typeName(). Names starting
// with RDB$ are the domains Firebird creates itself for columns declared with a plain type. These
// constants are built in the order they are written, so the ones using FieldColumns and FieldJoin
// must stay below them.
const QString SqlDomains = QStringLiteral(
    "select f.RDB$FIELD_NAME, f.RDB$NULL_FLAG, f.RDB$DEFAULT_SOURCE, f.RDB$VALIDATION_SOURCE, %1 "
    "from RDB$FIELDS f%2 where coalesce(f.RDB$SYSTEM_FLAG, 0) = 0 and f.RDB$FIELD_NAME not starting with 'RDB$' "
    "order by 1").arg(FieldColumns, FieldJoin);
const QString SqlGenerators = QStringLiteral(
    "select RDB$GENERATOR_NAME from RDB$GENERATORS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by 1");
// RDB$VIEW_SOURCE is null for a table, which is how Listing() tells tables from views.
const QString SqlRelations = QStringLiteral(
    "select RDB$RELATION_NAME, RDB$VIEW_SOURCE from RDB$RELATIONS "
    "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by 1");
// Five fields come before the type description, so typeName() starts at 5. The order by field
// position is what keeps columns in their declared order, since Listing() appends them as they
// arrive.
const QString SqlColumns = QStringLiteral(
    "select rf.RDB$RELATION_NAME, rf.RDB$FIELD_NAME, rf.RDB$FIELD_SOURCE, rf.RDB$NULL_FLAG, "
    "rf.RDB$DEFAULT_SOURCE, %1 "
    "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE%2 "
    "join RDB$RELATIONS r on r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME "
    "where coalesce(r.RDB$SYSTEM_FLAG, 0) = 0 order by rf.RDB$RELATION_NAME, rf.RDB$FIELD_POSITION")
                                .arg(FieldColumns, FieldJoin);
// Sorted by position because the order of fields in a compound key or index matters. System
// indexes come along too, but they are never looked up.
const QString SqlIndexSegments = QStringLiteral(
    "select s.RDB$INDEX_NAME, s.RDB$FIELD_NAME from RDB$INDEX_SEGMENTS s "
    "order by s.RDB$INDEX_NAME, s.RDB$FIELD_POSITION");
// The left joins keep primary and unique keys, which have no row in RDB$REF_CONSTRAINTS; for them
// the last four fields are empty. For a foreign key, uc is the key it refers to, and that key's
// index leads to the table it belongs to.
const QString SqlConstraints = QStringLiteral(
    "select rc.RDB$RELATION_NAME, rc.RDB$CONSTRAINT_TYPE, rc.RDB$INDEX_NAME, ui.RDB$RELATION_NAME, "
    "uc.RDB$INDEX_NAME, ref.RDB$UPDATE_RULE, ref.RDB$DELETE_RULE "
    "from RDB$RELATION_CONSTRAINTS rc "
    "join RDB$RELATIONS r on r.RDB$RELATION_NAME = rc.RDB$RELATION_NAME "
    "left join RDB$REF_CONSTRAINTS ref on ref.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME "
    "left join RDB$RELATION_CONSTRAINTS uc on uc.RDB$CONSTRAINT_NAME = ref.RDB$CONST_NAME_UQ "
    "left join RDB$INDICES ui on ui.RDB$INDEX_NAME = uc.RDB$INDEX_NAME "
    "where coalesce(r.RDB$SYSTEM_FLAG, 0) = 0 "
    "and rc.RDB$CONSTRAINT_TYPE in ('PRIMARY KEY', 'UNIQUE', 'FOREIGN KEY')");
// Firebird carries out a check with one trigger for insert and another for update, both with the
// same source. Type 1, before insert, takes just one of them, so the check isn't listed twice.
const QString SqlChecks = QStringLiteral(
    "select rc.RDB$RELATION_NAME, t.RDB$TRIGGER_SOURCE from RDB$RELATION_CONSTRAINTS rc "
    "join RDB$CHECK_CONSTRAINTS cc on cc.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME "
    "join RDB$TRIGGERS t on t.RDB$TRIGGER_NAME = cc.RDB$TRIGGER_NAME "
    "where rc.RDB$CONSTRAINT_TYPE = 'CHECK' and t.RDB$TRIGGER_TYPE = 1");
// Indexes that back a constraint are left out, as their fields already show in the key's line and
// their names may be generated.
const QString SqlIndexes = QStringLiteral(
    "select i.RDB$INDEX_NAME, i.RDB$RELATION_NAME, i.RDB$UNIQUE_FLAG, i.RDB$INDEX_TYPE, "
    "i.RDB$EXPRESSION_SOURCE, i.RDB$INDEX_INACTIVE from RDB$INDICES i "
    "where coalesce(i.RDB$SYSTEM_FLAG, 0) = 0 and not exists (select 1 from RDB$RELATION_CONSTRAINTS rc "
    "where rc.RDB$INDEX_NAME = i.RDB$INDEX_NAME) order by 1");
const QString SqlProcedures = QStringLiteral(
    "select RDB$PROCEDURE_NAME, RDB$PROCEDURE_SOURCE from RDB$PROCEDURES "
    "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$PACKAGE_NAME is null order by 1");
// Parameter type 0 is input and 1 is output, so sorting by it puts inputs first, each group in
// declared order.
const QString SqlProcParams = QStringLiteral(
    "select p.RDB$PROCEDURE_NAME, p.RDB$PARAMETER_NAME, p.RDB$PARAMETER_TYPE, p.RDB$FIELD_SOURCE, %1 "
    "from RDB$PROCEDURE_PARAMETERS p join RDB$FIELDS f on f.RDB$FIELD_NAME = p.RDB$FIELD_SOURCE%2 "
    "where p.RDB$PACKAGE_NAME is null "
    "order by p.RDB$PROCEDURE_NAME, p.RDB$PARAMETER_TYPE, p.RDB$PARAMETER_NUMBER").arg(FieldColumns, FieldJoin);
// Object type 5 is a procedure and X the execute privilege. Sorting by user as well keeps the
// grants in a steady order.
const QString SqlGrants = QStringLiteral(
    "select RDB$RELATION_NAME, RDB$PRIVILEGE, RDB$USER from RDB$USER_PRIVILEGES "
    "where RDB$OBJECT_TYPE = 5 and RDB$PRIVILEGE = 'X' order by 1, 3");
// Triggers that carry out checks are skipped, because the check itself is listed under its table.
const QString SqlTriggers = QStringLiteral(
    "select RDB$TRIGGER_NAME, RDB$RELATION_NAME, RDB$TRIGGER_TYPE, RDB$TRIGGER_SEQUENCE, RDB$TRIGGER_INACTIVE, "
    "RDB$TRIGGER_SOURCE from RDB$TRIGGERS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and not exists "
    "(select 1 from RDB$CHECK_CONSTRAINTS cc where cc.RDB$TRIGGER_NAME = RDB$TRIGGERS.RDB$TRIGGER_NAME) order by 1");

using Rows = QList<QStringList>;

// Every value as trimmed text, null as an empty text.
Rows rows(fb::Database &db, fb::Transaction &tr, const QString &sql)
{
    fb::Statement st(db, tr);
    st.prepare(sql);
    st.execute();
    Rows out;
    while (st.fetch()) {
        QStringList row;
        // Trimming matters because system names can come padded with blanks, and they serve as map
        // keys and are compared with fixed words. Callers can't tell null from an empty text.
        for (int i = 0; i < st.columnCount(); ++i)
            row << (st.isNull(i) ? QString() : st.asString(i).trimmed());
        out << row;
    }
    return out;
}

// RDB$FIELDS type description starting at column c.
QString typeName(const QStringList &r, int c)
{
    const int type = r.at(c).toInt();
    const int subType = r.at(c + 1).toInt();
    const int length = r.at(c + 2).toInt();
    const QString charLength = r.at(c + 3);
    const int precision = r.at(c + 4).toInt();
    // Firebird stores the scale as a negative power of ten: -2 means two decimals and becomes 2
    // here.
    const int scale = -r.at(c + 5).toInt();
    const QString segment = r.at(c + 6);
    const QString charset = r.at(c + 7);
    // The integer types also carry NUMERIC and DECIMAL. Type 16 with subtype 1, precision 15 and
    // scale -2 gives NUMERIC(15,2), while type 8 with subtype 0 and scale 0 stays INTEGER.
    const auto exact = [&](const char *plain) -> QString {
        if (subType == 1 || subType == 2 || scale > 0)
            return QStringLiteral("%1(%2,%3)").arg(subType == 2 ? "DECIMAL" : "NUMERIC").arg(precision).arg(scale);
        return QString::fromLatin1(plain);
    };
    const auto withCharset = [&](const QString &t) {
        return charset.isEmpty() ? t : t + QStringLiteral(" CHARACTER SET ") + charset;
    };
    // These are the RDB$FIELD_TYPE codes. A code not handled here still appears by its number, so
    // the column isn't lost from the comparison.
    switch (type) {
    case 7: return exact("SMALLINT");
    case 8: return exact("INTEGER");
    case 16: return exact("BIGINT");
    case 10: return QStringLiteral("FLOAT");
    case 27: return QStringLiteral("DOUBLE PRECISION");
    case 12: return QStringLiteral("DATE");
    case 13: return QStringLiteral("TIME");
    case 35: return QStringLiteral("TIMESTAMP");
    case 23: return QStringLiteral("BOOLEAN");
    // RDB$FIELD_LENGTH counts bytes, so the character length comes first: a UTF8 CHAR(10) has
    // length 40 but must print 10. The byte length serves only when the other is null.
    case 14: return withCharset(QStringLiteral("CHAR(%1)").arg(charLength.isEmpty() ? QString::number(length) : charLength));
    case 37: return withCharset(QStringLiteral("VARCHAR(%1)").arg(charLength.isEmpty() ? QString::number(length) : charLength));
    case 261: {
        const QString t = QStringLiteral("BLOB SUB_TYPE %1 SEGMENT SIZE %2").arg(subType).arg(segment);
        // Only subtype 1 is text, so the character set is left off other blobs.
        return subType == 1 ? withCharset(t) : t;
    }
    default: return QStringLiteral("TYPE %1").arg(type);
    }
}

// Source texts (views, procedures, defaults) one line each, trimmed on the right, blank
// lines dropped, indented.
QString sourceLines(const QString &source, const QString &indent)
{
    QString out;
    // Carriage returns and trailing blanks go, so sources that differ only in line endings list
    // alike. The indentation on the left is kept after the added indent.
    for (QString line : source.split(u'\n')) {
        line.remove(u'\r');
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        if (!line.trimmed().isEmpty())
            out += indent + line + u'\n';
    }
    return out;
}

// Runs of white space, line breaks included, become one blank, so a default or check written over
// several lines still takes one line.
QString oneLine(const QString &text) { return text.simplified(); }

} // namespace

QString Listing(fb::Database &db)
{
    fb::TransactionParams params;
    // Concurrency is Firebird's snapshot isolation: all the queries below see the same state, even
    // if another connection changes the schema meanwhile.
    params.isolation = fb::TransactionParams::Concurrency;
    params.readOnly = true;
    fb::Transaction tr(db, params);
    tr.start();

    QString out;

    for (const QStringList &r : rows(db, tr, SqlDomains)) {
        out += QStringLiteral("DOMAIN %1 %2").arg(r.at(0), typeName(r, 4));
        // The stored sources already contain their keywords, DEFAULT or CHECK, so they are added
        // as they are.
        if (!r.at(2).isEmpty())
            out += u' ' + oneLine(r.at(2));
        if (r.at(1) == QLatin1String("1"))
            out += QStringLiteral(" NOT NULL");
        if (!r.at(3).isEmpty())
            out += u' ' + oneLine(r.at(3));
        out += u'\n';
    }

    for (const QStringList &r : rows(db, tr, SqlGenerators))
        out += QStringLiteral("GENERATOR %1\n").arg(r.at(0));

    QMap<QString, QStringList> indexFields;
    for (const QStringList &r : rows(db, tr, SqlIndexSegments))
        indexFields[r.at(0)] << r.at(1);
    // Gives the fields of an index in key order, such as (ID, ITEM). An index with no segments
    // gives ().
    const auto fieldList = [&](const QString &index) {
        return QStringLiteral("(%1)").arg(indexFields.value(index).join(QStringLiteral(", ")));
    };

    QMap<QString, QStringList> columns;
    for (const QStringList &r : rows(db, tr, SqlColumns)) {
        const QString &source = r.at(2);
        QString line = QStringLiteral("  COLUMN %1 ").arg(r.at(1));
        // A generated domain name is hidden and only the type shown. A named domain prints with
        // its type in parentheses, as in D_VALOR (NUMERIC(15,2)), so a change in the domain also
        // shows on the columns that use it.
        line += source.startsWith(QLatin1String("RDB$")) ? typeName(r, 5)
                                                         : QStringLiteral("%1 (%2)").arg(source, typeName(r, 5));
        if (!r.at(4).isEmpty())
            line += u' ' + oneLine(r.at(4));
        if (r.at(3) == QLatin1String("1"))
            line += QStringLiteral(" NOT NULL");
        columns[r.at(0)] << line;
    }

    // Keys and checks carry generated names: listed by what they say, sorted.
    QMap<QString, QStringList> constraints;
    // RESTRICT is what Firebird stores when no rule was given, so it prints nothing. CASCADE on
    // delete gives ON DELETE CASCADE.
    const auto rule = [](const QString &action, const QString &r) {
        return r.isEmpty() || r == QLatin1String("RESTRICT") ? QString()
                                                             : QStringLiteral(" ON %1 %2").arg(action, r);
    };
    for (const QStringList &r : rows(db, tr, SqlConstraints)) {
        // The first field list comes from the constraint's own index. For a foreign key, the
        // second comes from the index of the key it refers to.
        QString line = QStringLiteral("  %1 %2").arg(r.at(1), fieldList(r.at(2)));
        if (r.at(1) == QLatin1String("FOREIGN KEY"))
            line += QStringLiteral(" REFERENCES %1 %2").arg(r.at(3), fieldList(r.at(4)))
                    + rule(QStringLiteral("UPDATE"), r.at(5)) + rule(QStringLiteral("DELETE"), r.at(6));
        constraints[r.at(0)] << line;
    }
    for (const QStringList &r : rows(db, tr, SqlChecks))
        constraints[r.at(0)] << QStringLiteral("  ") + oneLine(r.at(1));

    // View blocks collect here while tables go straight to the output, so one pass over the
    // relations serves both.
    QString views;
    for (const QStringList &r : rows(db, tr, SqlRelations)) {
        const bool isView = !r.at(1).isEmpty();
        QString block = QStringLiteral("%1 %2\n").arg(isView ? "VIEW" : "TABLE", r.at(0));
        for (const QString &c : columns.value(r.at(0)))
            block += c + u'\n';
        // The constraint query has no order by, so without this sort the lines could come in a
        // different order for equal schemas.
        QStringList cons = constraints.value(r.at(0));
        cons.sort();
        for (const QString &c : cons)
            block += c + u'\n';
        if (isView)
            views += block + QStringLiteral("  AS\n") + sourceLines(r.at(1), QStringLiteral("    "));
        else
            out += block;
    }

    for (const QStringList &r : rows(db, tr, SqlIndexes)) {
        out += QStringLiteral("INDEX %1 ON %2 ").arg(r.at(0), r.at(1));
        if (r.at(2) == QLatin1String("1"))
            out += QStringLiteral("UNIQUE ");
        if (r.at(3) == QLatin1String("1"))
            out += QStringLiteral("DESCENDING ");
        // An index on an expression has no segments, so its expression is printed in place of the
        // field list.
        out += r.at(4).isEmpty() ? fieldList(r.at(0)) : QStringLiteral("COMPUTED BY ") + oneLine(r.at(4));
        if (r.at(5) == QLatin1String("1"))
            out += QStringLiteral(" INACTIVE");
        out += u'\n';
    }

    // Added after the index loop, which places all views behind tables and indexes.
    out += views;

    QMap<QString, QStringList> procParams;
    for (const QStringList &r : rows(db, tr, SqlProcParams)) {
        const QString &source = r.at(3);
        // Parameters follow the columns' rule for domain names, but their type description starts
        // at position 4.
        const QString type = source.startsWith(QLatin1String("RDB$")) ? typeName(r, 4)
                                                                      : QStringLiteral("%1 (%2)").arg(source, typeName(r, 4));
        procParams[r.at(0)] << QStringLiteral("  %1 %2 %3").arg(r.at(2) == QLatin1String("0") ? "INPUT" : "OUTPUT",
                                                                 r.at(1), type);
    }
    QMap<QString, QStringList> grants;
    for (const QStringList &r : rows(db, tr, SqlGrants))
        grants[r.at(0)] << QStringLiteral("  GRANT EXECUTE TO %1").arg(r.at(2));
    for (const QStringList &r : rows(db, tr, SqlProcedures)) {
        // Parameters and grants were gathered by procedure name above. A name without any gives an
        // empty list and prints no line.
        out += QStringLiteral("PROCEDURE %1\n").arg(r.at(0));
        for (const QString &p : procParams.value(r.at(0)))
            out += p + u'\n';
        for (const QString &g : grants.value(r.at(0)))
            out += g + u'\n';
        out += QStringLiteral("  AS\n") + sourceLines(r.at(1), QStringLiteral("    "));
    }

    for (const QStringList &r : rows(db, tr, SqlTriggers)) {
        // The type stays a number as Firebird stores it. All values go into one arg() call, so a
        // percent sign and digit inside a name isn't taken for a placeholder.
        out += QStringLiteral("TRIGGER %1 ON %2 TYPE %3 POSITION %4%5\n")
                   .arg(r.at(0), r.at(1), r.at(2), r.at(3),
                        r.at(4) == QLatin1String("1") ? QStringLiteral(" INACTIVE") : QString());
        out += sourceLines(r.at(5), QStringLiteral("    "));
    }

    // Nothing was written; the commit just ends the read transaction.
    tr.commit();
    return out;
}

} // namespace SchemaListing
