#pragma once
// A plain-text listing of a data file's schema, sorted and free of generated names, so
// two data files can be compared line by line and a change to the schema shows in review
// (db/schema.golden.txt holds the template's).

#include <QString>

namespace fb {
class Database;
}

namespace SchemaListing {

// Domains, generators, tables (columns in their order with domain, type, NOT NULL and
// default; primary, unique and foreign keys with their rules), indexes, views (columns
// and source), procedures (parameters, source and EXECUTE grants) and triggers; system
// objects left out. Every line ends with "\n".
QString Listing(fb::Database &db);

} // namespace SchemaListing
