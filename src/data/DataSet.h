#pragma once
// The dataset layer: rows held in memory, a current row, browse/edit/insert states, typed
// fields by name, calculated fields, events, a permanent filter, and cached edits that keep
// each row's original values until they are written. TDataSet alone is a memory table;
// TIBQuery fills it from the database and writes it back.
//
// Rows may be read on demand: a source can open with its first rows and leave the rest for
// later. Then the rest comes in short chunks on the event loop (or as navigation reaches
// it), views are told of each chunk, and every operation that needs all rows (counting,
// last row, locating, edits, filters) reads the rest first. Only views read the rows
// loaded so far (loadedRecordCount, valueAt).

#include "data/Money.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QDeadlineTimer>
#include <QHash>
#include <functional>
#include <memory>
#include <vector>

class QTimer;
class RowStore;
class TDataSet;

enum TFieldType {
    ftUnknown, ftSmallint, ftInteger, ftLargeint, ftBoolean, ftFloat, ftCurrency,
    ftDate, ftTime, ftDateTime, ftString, ftMemo, ftBlob
};
enum TFieldKind { fkData, fkCalculated };
enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields, dsFilter };
enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };
enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = int;

class TField
{
public:
    QString fieldName() const { return m_name; }
    TFieldType dataType() const { return m_type; }
    TFieldKind fieldKind() const { return m_kind; }
    bool isCalculated() const { return m_kind == fkCalculated; }
    int index() const { return m_index; }
    TDataSet &dataSet() const { return *m_ds; }

    int size() const { return m_size; }  // characters of a text field
    void setSize(int size) { m_size = size; }
    bool required() const { return m_required; }
    void setRequired(bool on) { m_required = on; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool on) { m_readOnly = on; }
    bool visible() const { return m_visible; }
    void setVisible(bool on) { m_visible = on; }
    QString displayLabel() const { return m_label.isEmpty() ? m_name : m_label; }
    void setDisplayLabel(const QString &label) { m_label = label; }
    // Delphi-style masks: "#,#,#,#0.00;(#,#,#,#0.00)", "0.00%", "dd/mm/yyyy", "mmmm".
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format) { m_displayFormat = format; }

    // Reads the dataset's active row: the edit buffer while editing, else the current row.
    bool isNull() const;
    int asInteger() const;
    qint64 asLargeInt() const;
    double asFloat() const;
    Money asMoney() const { return Money::fromDouble(asFloat()); }
    bool asBoolean() const;
    QString asString() const;
    QDate asDate() const;
    QTime asTime() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;
    QVariant value() const;       // natural type; an invalid QVariant for null
    QString displayText() const;  // formatted by displayFormat, Brazilian conventions
    // The value the row had when read or last applied (the OLD_ value of update SQL).
    QVariant oldValue() const;

    // Writes need the edit or insert state (calculated fields: the calculate event).
    void clear();
    void setAsInteger(int v) { setAsLargeInt(v); }
    void setAsLargeInt(qint64 v);
    void setAsFloat(double v);
    void setAsMoney(Money v) { setAsFloat(v.toDouble()); }
    void setAsBoolean(bool v);
    void setAsString(const QString &v);
    void setAsDate(const QDate &v);
    void setAsTime(const QTime &v);
    void setAsDateTime(const QDateTime &v);
    void setAsBytes(const QByteArray &v);
    void setValue(const QVariant &v);  // null or invalid clears

private:
    friend class TDataSet;
    TField(TDataSet *ds, const QString &name, TFieldType type, int size, TFieldKind kind);

    TDataSet *m_ds;
    QString m_name;
    TFieldType m_type;
    TFieldKind m_kind;
    int m_size;
    int m_index = -1;
    int m_source = -1;        // column of the query result; -1 for calculated fields
    bool m_declared = false;  // made by addField, kept across close and open
    bool m_required = false;
    bool m_readOnly = false;
    bool m_visible = true;
    QString m_label;
    QString m_displayFormat;
};

class TDataSet : public QObject
{
    Q_OBJECT
public:
    using Event = std::function<void(TDataSet &)>;
    using FilterFunc = std::function<bool(TDataSet &)>;

    explicit TDataSet(QObject *parent = nullptr);
    ~TDataSet() override;

    // Fields. Declared fields are kept across close and open; a query adds a field for each
    // result column it does not find declared.
    TField &addField(const QString &name, TFieldType type, int size = 0);
    TField &addCalcField(const QString &name, TFieldType type, int size = 0);
    int fieldCount() const { return int(m_fields.size()); }
    TField &field(int i) const { return *m_fields[size_t(i)]; }
    TField *findField(const QString &name) const;
    TField &fieldByName(const QString &name) const;  // raises for an unknown name
    QStringList fieldNames() const;

    void open();
    void close();
    bool active() const { return m_state != dsInactive; }
    void setActive(bool on) { on ? open() : close(); }
    TDataSetState state() const { return m_state; }

    // Navigation (each posts a pending edit first, as the platform's datasets do).
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const;
    int recordCount() const;  // every row: reads the rest first when rows are pending
    int currentRow() const { return m_cur; }  // 0-based position among visible rows; -1 when empty
    void moveTo(int row);
    bool locate(const QString &keyFields, const QVariant &keyValues, TLocateOptions options = 0);
    using TBookmark = int;
    TBookmark bookmark() const;
    bool bookmarkValid(TBookmark b) const;
    void gotoBookmark(TBookmark b);

    void append();
    void insert();
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    void checkBrowseMode();  // posts a pending edit

    // Cached edits: posted and deleted rows wait, with their original values, for an apply.
    bool cachedUpdates() const { return m_cached; }
    void setCachedUpdates(bool on);
    bool updatesPending() const;
    TUpdateStatus updateStatus() const;  // of the current row
    void cancelUpdates();                // every row back to its original values
    void commitUpdates();                // forget the pending marks after a successful apply

    // A permanent filter: only rows the function accepts are visible.
    void setFilter(FilterFunc filter);
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }

    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Puts every row in the given order: order[k] is the current position of the row that
    // goes to position k (a permutation of 0 .. recordCount() - 1). For rows a query reads
    // faster unsorted; not with a filter on or edits pending. Moves to the first row.
    void reorderRows(const std::vector<int> &order);

    // Reads a visible row without moving to it (the table model's path).
    QVariant valueAt(int row, int fieldIndex) const;
    QString displayTextAt(int row, int fieldIndex) const;

    // Rows read on demand.
    bool fetchPending() const { return m_fetchPending; }
    int loadedRecordCount() const { return active() ? int(m_view.size()) : 0; }
    // Reads rows until maxRows more are loaded or maxMs have passed (0: no limit of that
    // kind); true while rows remain.
    bool fetchMore(int maxRows = 0, int maxMs = 0);
    void fetchAll();
    // With rows pending after an open, the rest is read in the background: chunks of at
    // most this many milliseconds on the event loop (0 turns it off; the default is 12).
    void setBackgroundFetchMs(int ms) { m_backgroundMs = ms; }
    int backgroundFetchMs() const { return m_backgroundMs; }
    // Work of its own pass on the event loop while rows come in the background: it runs in
    // place of the next chunk, so input never waits for a chunk and this work together.
    // Runs at once when there is no background reading; dropped if context is gone.
    void runBetweenChunks(QObject *context, std::function<void()> work);
    // Rows or work between chunks still to come in the background.
    bool backgroundPending() const { return m_fetchPending || !m_betweenChunks.empty(); }
    // True while a chunk read in the background is being delivered.
    bool inBackgroundChunk() const { return m_inBackgroundChunk; }

    // Rows just read from the source, before their calculated fields: positions first to
    // first + count - 1 among all rows read, whose values loadedValue gives. A handler
    // fetches here, in one go, what the calculation of those rows needs.
    std::function<void(TDataSet &, int first, int count)> beforeCalcLoaded;
    // Work the rows still to come need first (a cache their calculation reads), done in
    // steps within the deadline: true when done. A chunk that ends before it is done reads
    // no rows; reading everything at once finishes it first.
    std::function<bool(TDataSet &, const QDeadlineTimer &deadline)> beforeFetch;
    QVariant loadedValue(int position, int fieldIndex) const;

    // Events. A before-event refuses by raising (EAbort for a silent refusal).
    Event beforeOpen, afterOpen, beforeClose, afterClose;
    Event beforeInsert, afterInsert, onNewRecord, beforeEdit, afterEdit;
    Event beforePost, afterPost, beforeCancel, afterCancel, beforeDelete, afterDelete;
    Event afterScroll, onCalcFields;

signals:
    // For views; none is sent while controls are disabled (enableControls resets instead).
    void aboutToReset();
    void resetDone();
    void aboutToInsertRow(int row);
    void rowInserted(int row);
    void aboutToRemoveRow(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    // Rows read on demand join at the end of the visible rows.
    void aboutToAppendRows(int first, int last);
    void rowsAppended(int first, int last);
    void fetchFinished();
    void currentRowChanged(int row);
    void stateChanged(TDataSetState state);
    // A field of the row being edited or inserted was written (by a control or by code).
    void fieldChanged(TField *field);

protected:
    enum class WriteKind { Insert, Modify, Delete };

    // Subclasses fill rows here: define or bind fields (bindResultColumns) and add rows.
    // A source that leaves rows to read later says so with setFetchPending(true) and reads
    // them in internalFetch.
    virtual void internalOpen() {}
    virtual void internalClose() {}
    // Loads more rows (newLoadedRow), stopping at maxRows rows (0: no limit) or when the
    // deadline passes; returns true while rows remain.
    virtual bool internalFetch(int /*maxRows*/, const QDeadlineTimer & /*deadline*/) { return false; }
    void setFetchPending(bool on) { m_fetchPending = on; }
    // Immediate mode: writes one row at once; true when the dataset wrote it somewhere.
    virtual bool canWriteNow() const { return false; }
    virtual void writeNow(WriteKind, int /*newSlot*/, int /*oldSlot*/) {}

    struct ResultColumn
    {
        QString name;
        TFieldType type;
        int size;
    };
    // Matches result columns to declared fields by name and adds fields for the others.
    void bindResultColumns(const std::vector<ResultColumn> &columns);
    RowStore &store() { return *m_store; }
    const RowStore &store() const { return *m_store; }
    int newLoadedRow();  // a slot for one row read from the source, in order

    // Pending rows in the order they were made (fetched rows first), for the apply.
    struct Pending
    {
        TUpdateStatus status;
        int slot;     // the row's values (for a deletion: its last values)
        int oldSlot;  // its original values
    };
    std::vector<Pending> pendingRows() const;
    QVariant slotValue(int slot, const TField &f) const;
    static int sourceOf(const TField &f) { return f.m_source; }
    // Date-times are stored as wall-clock milliseconds from Julian day 0, with no time zone.
    static qint64 packDateTime(const QDate &d, const QTime &t);

private:
    friend class TField;
    struct RowInfo
    {
        quint8 status = 0;  // 0 free/scratch, else 1 + TUpdateStatus
        int orig = -1;      // slot holding the original values of a modified row
        int delPos = -1;    // position among all rows when it was deleted
    };

    int activeSlot() const;
    void fieldWritten(TField &f);
    int newRowSlot(TUpdateStatus status);
    void releaseOrig(int slot);
    void removeViewRow(int row);
    void refilter();
    void checkActive() const;
    void checkWritable(const TField &f) const;
    void setState(TDataSetState s);
    void rebuildStore();
    int allocSlot();
    void freeSlot(int slot);
    void runCalc(int slot);
    bool passesFilter(int slot);
    void rebuildView();
    void moveToInternal(int row, bool scrolled);
    void doScroll();
    void checkRequired();
    int viewIndexOfSlot(int slot) const;
    void insertIntoAll(int allPos, int slot);
    void removeFromAll(int slot);
    void beginReset();
    void endReset();
    void fire(const Event &e) { if (e) e(*this); }
    bool fetchChunk(int maxRows, const QDeadlineTimer &deadline);
    void scheduleBackgroundFetch();
    void completeFetch() { if (m_fetchPending) fetchAll(); }
    // Reads until the visible row exists or nothing remains.
    bool ensureRow(int row);

    std::vector<std::unique_ptr<TField>> m_fields;
    // Fields by case-folded name (the first of a repeated name), made on the first look-up
    // after the fields change: screens and modules look fields up by name on every row.
    mutable QHash<QString, TField *> m_fieldIndex;
    mutable bool m_fieldIndexValid = false;
    std::unique_ptr<RowStore> m_store;
    std::vector<RowInfo> m_info;  // per slot
    std::vector<int> m_all;       // every live row in order
    std::vector<int> m_view;      // the visible rows (m_all unless filtered)
    std::vector<int> m_free;
    std::vector<int> m_deleted;   // cached deletions, in order
    TDataSetState m_state = dsInactive;
    int m_cur = -1;
    bool m_bof = true;
    bool m_eof = true;
    int m_buffer = -1;      // edit buffer slot
    int m_scratch = -1;     // slot read during calculate and filter events
    int m_insertPos = -1;   // position in m_all where an insert goes
    int m_disableCount = 0;
    bool m_cached = false;
    bool m_filtered = false;
    FilterFunc m_filter;
    int m_tag = 0;
    bool m_storeReady = false;
    bool m_fetchPending = false;
    bool m_fetching = false;
    bool m_opening = false;  // rows read during open are part of its reset
    int m_backgroundMs = 12;
    bool m_inBackgroundChunk = false;
    QTimer *m_fetchTimer = nullptr;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> m_betweenChunks;
};
