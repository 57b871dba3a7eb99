// The entity base: construction, states and their transitions.
#include "data/TznEntity.h"
#include "data/TznRelationItem.h"

#include <QList>
#include <QTest>

namespace {
// A descendant that owns a list made by Initialize, as the schedule groups do.
class TGrupo : public TznEntity
{
public:
    // Stays null until Initialize runs, so a test can tell from it whether a given way of
    // construction called the override.
    std::unique_ptr<QList<int>> Itens;
    // Counts the calls because a second Initialize would silently replace the first list; the
    // pointer alone would not show it.
    int initializeCalls = 0;

protected:
    void Initialize() override
    {
        ++initializeCalls;
        Itens = std::make_unique<QList<int>>();
    }
};
} // namespace

// Lets the state enum travel through the columns of transitions_data and back out with QFETCH.
Q_DECLARE_METATYPE(TznEntityState)

class tst_TznEntity : public QObject
{
    Q_OBJECT

private slots:
    void freshObject();
    void reCreated();
    void transitions_data();
    void transitions();
    void relationItem();
};

void tst_TznEntity::freshObject()
{
    // The two clock readings enclose both Create calls, so the temporary id of the first object
    // has to lie between them.
    const int before = TznEntity::msecsSinceMidnight();
    auto a = TznEntity::Create();
    auto b = TznEntity::Create();
    const int after = TznEntity::msecsSinceMidnight();
    QCOMPARE(a->State(), esNew);
    QVERIFY(a->IsNew());
    QVERIFY(!a->Deleted());
    // The temporary id is the time of day in milliseconds (a midnight wrap aside).
    if (after >= before)
        QVERIFY(a->ID() >= before && a->ID() <= after);
    // A GUID's text is 32 hexadecimal digits and 4 hyphens, 36 characters; with braces around it
    // there would be 38.
    QCOMPARE(a->GUID().size(), 36);
    QVERIFY(!a->GUID().startsWith(QLatin1Char('{')));
    QVERIFY(a->GUID() != b->GUID());
    QVERIFY(a->CreateAt().isValid());
    // The two stamps need not be identical, only less than a second apart.
    QVERIFY(qAbs(a->CreateAt().msecsTo(a->UpdateAt())) < 1000);

    auto g = TznEntity::Create<TGrupo>();
    QCOMPARE(g->initializeCalls, 1);
    QVERIFY(g->Itens);
    auto withId = TznEntity::Create<TGrupo>(42);
    QCOMPARE(withId->ID(), 42);
    QCOMPARE(withId->State(), esNew);
    QCOMPARE(withId->initializeCalls, 0);  // this constructor does not initialize
}

void tst_TznEntity::reCreated()
{
    // An object rebuilt from an id starts as unchanged, or as deleted when the second argument is
    // true. It gets no GUID and no creation date of its own, unlike a new one.
    auto row = TznEntity::ReCreate(15, false);
    QCOMPARE(row->ID(), 15);
    QCOMPARE(row->State(), esUnchanged);
    QVERIFY(row->GUID().isEmpty());
    QVERIFY(!row->CreateAt().isValid());
    auto gone = TznEntity::ReCreate(16, true);
    QCOMPARE(gone->State(), esDeleted);
    QVERIFY(gone->Deleted());

    auto g = TznEntity::ReCreate<TGrupo>(QStringLiteral("A1B2"), false);
    // Rebuilt from a GUID, the object has no numeric id yet, and -1 marks that.
    QCOMPARE(g->ID(), -1);
    QCOMPARE(g->GUID(), QStringLiteral("A1B2"));
    QCOMPARE(g->initializeCalls, 1);  // exactly one list
    QCOMPARE(g->State(), esUnchanged);
}

void tst_TznEntity::transitions_data()
{
    // Each row gives a starting state, an event and the state expected after it. Two of them are
    // easy to get wrong: Modified brings a deleted entity back as modified, while
    // setDeleted(false) leaves it deleted.
    QTest::addColumn<TznEntityState>("from");
    QTest::addColumn<QString>("event");
    QTest::addColumn<TznEntityState>("to");
    QTest::addRow("modified new stays new") << esNew << "Modified" << esNew;
    QTest::addRow("modified unchanged") << esUnchanged << "Modified" << esModified;
    QTest::addRow("modified deleted") << esDeleted << "Modified" << esModified;
    QTest::addRow("saved new") << esNew << "Saved" << esUnchanged;
    QTest::addRow("saved modified") << esModified << "Saved" << esUnchanged;
    QTest::addRow("deleted true") << esModified << "Deleted=true" << esDeleted;
    QTest::addRow("deleted false keeps deleted") << esDeleted << "Deleted=false" << esDeleted;
}

void tst_TznEntity::transitions()
{
    QFETCH(TznEntityState, from);
    QFETCH(QString, event);
    QFETCH(TznEntityState, to);
    auto e = TznEntity::Create();
    // Create gives esNew, so the starting state of the row is forced in before the event.
    e->setState(from);
    // The last branch takes both "Deleted=true" and "Deleted=false" and reads the argument from
    // the end of the text. A new event name needs its own branch, or it would run as
    // setDeleted(false).
    if (event == u"Modified")
        e->Modified();
    else if (event == u"Saved")
        e->Saved();
    else
        e->setDeleted(event.endsWith(u"true"));
    QCOMPARE(e->State(), to);
    // The two flags follow from the state: in rows that end as new or unchanged, both must be
    // false.
    QCOMPARE(e->IsModified(), to == esModified);
    QCOMPARE(e->IsDeleted(), to == esDeleted);
}

void tst_TznEntity::relationItem()
{
    TznRelationItem item(QStringLiteral("PROGRAMACAO"), QStringLiteral("FREQUENCIA_ID"),
                         QStringLiteral("Agendamento de Contas"));
    QCOMPARE(item.ObjectName(), QStringLiteral("PROGRAMACAO"));
    QCOMPARE(item.KeyName(), QStringLiteral("FREQUENCIA_ID"));
    QCOMPARE(item.Description(), QStringLiteral("Agendamento de Contas"));
}

QTEST_GUILESS_MAIN(tst_TznEntity)
#include "tst_TznEntity.moc"
