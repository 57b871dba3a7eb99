// The attachment area of the record editors over the real attachments module and a
// data file: the panel bound to the record, files dropped on the editor or on the main
// window, refused drags, and the record's set dropped with an editor that was not saved.
#include "app/ui/TCommonForm.h"
#include "app/ui/TDragDropHost.h"
#include "app/ui/TDropTarget.h"
#include "contacts/TAnexosData.h"
#include "contacts/ui/TAnexosFrm.h"
#include "data/TConnection.h"

#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "TestDataFile.h"

#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

// A record editor as the system's editors are.
class TTesteEditor : public TCommonForm
{
    Q_OBJECT
public:
    // A virtual call made by the TCommonForm constructor would not reach the overrides below, and
    // m_id is not set until that constructor returns. The record's table and id can therefore be
    // asked for only once the editor is built.
    explicit TTesteEditor(int id, QWidget *parent = nullptr) : TCommonForm(parent), m_id(id)
    {
        auto *layout = new QVBoxLayout(pnConteudo);
        // A child inside the content area lets a test send a drag to a control of the form instead
        // of to the form itself.
        edtNome = new QLineEdit(pnConteudo);
        edtNome->setObjectName("edtNome");
        layout->addWidget(edtNome);
    }
    // The id and the table name together are the key of the record's attachment set: editor 42
    // works on the set that Anexos("LANCAMENTOS_ANEXOS", 42) returns.
    int GetRelID() override { return m_id; }
    QString GetTableName() override { return "LANCAMENTOS_ANEXOS"; }
    QLineEdit *edtNome;

private:
    int m_id;
};

// init gives each test its own data file, connection and attachments module. The temporary folder
// belongs to the test object instead, so files made by one test are still there for the next.
class tst_TCommonForm : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void areaBoundToTheRecord();
    void filesDroppedOnTheEditor();
    void panelClosedAndFreedWithTheEditor();
    void filesDroppedOnTheMainWindow();
    void refusedDrags();
    void failedAdditionLeavesTheArea();
    void withoutAttachmentsSubsystem();
    void unsavedEditorDropsItsSet();

private:
    QStringList makeFiles(int n);
    static QMimeData *filesData(const QStringList &files);
    static bool dragEnter(QWidget *w, const QMimeData *data);
    static void drop(QWidget *w, const QMimeData *data);

    // Null when the editor has no panel. items() dereferences the result unchecked, so it fits
    // only editors made while the attachments module exists.
    static TAnexosFrm *panel(TTesteEditor &editor) { return qobject_cast<TAnexosFrm *>(editor.AnexosFrame()); }
    static int items(TTesteEditor &editor) { return panel(editor)->lvAnexos->count(); }

    std::unique_ptr<TestDataFile> file;
    std::unique_ptr<TConnection> conn;
    std::unique_ptr<TAnexosData> anexos;
    QTemporaryDir dir;
};

// A failed copy returns from init at once, so no connection is opened on a file that is not there.
void tst_TCommonForm::init()
{
    file = std::make_unique<TestDataFile>();
    QVERIFY(file->copyTemplate());
    conn = std::make_unique<TConnection>();
    conn->Conectar(file->path());
    anexos = std::make_unique<TAnexosData>();
}

void tst_TCommonForm::cleanup()
{
    // Reverse order of init: the module goes before the connection, and the connection before the
    // file it has open.
    anexos.reset();
    conn.reset();
    file.reset();
    // The global may still point to a host on the stack of a test that has ended, even one that
    // returned early on a failed check. Clearing it here keeps the next test's editors from
    // reaching it.
    DragDropHost = nullptr;
}

// Names depend only on the index, so makeFiles(3) gives "nota 0.pdf" to "nota 2.pdf" and a later
// makeFiles(1) rewrites "nota 0.pdf". Each file holds one byte and so is not empty.
QStringList tst_TCommonForm::makeFiles(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i) {
        const QString path = dir.filePath(QString("nota %1.pdf").arg(i));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("x");
        out << path;
    }
    return out;
}

// The caller owns the result. The drag events only borrow it, so it has to outlive each event sent
// with it and may serve several of them.
QMimeData *tst_TCommonForm::filesData(const QStringList &files)
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const QString &f : files)
        urls << QUrl::fromLocalFile(f);
    data->setUrls(urls);
    return data;
}

// sendEvent is synchronous, so on return the event already carries the handlers' verdict and the
// drop notice has been switched.
bool tst_TCommonForm::dragEnter(QWidget *w, const QMimeData *data)
{
    QDragEnterEvent e(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(w, &e);
    return e.isAccepted();
}

// A drop that is meant to be taken follows an accepted dragEnter with the same data, in the order
// a real drag has.
void tst_TCommonForm::drop(QWidget *w, const QMimeData *data)
{
    QDropEvent e(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(w, &e);
}

void tst_TCommonForm::areaBoundToTheRecord()
{
    TTesteEditor editor(42);
    // The second function runs while exec() is blocking and has to end it, here with done(1).
    QVERIFY(kittest::DriveModal([&] { editor.exec(); }, [&](QWidget *d) {
        QCOMPARE(d, &editor);
        TAnexosFrm *frame = panel(editor);
        QVERIFY(frame);
        QCOMPARE(frame->TableName(), QString("LANCAMENTOS_ANEXOS"));
        QCOMPARE(frame->RelID(), 42);
        QVERIFY(frame->PodeEditar());
        QCOMPARE(frame->ContentParent(), editor.pnAnexos);
        QCOMPARE(frame->parentWidget(), editor.pnAnexos);
        QVERIFY(frame->Active());
        // Compared by pointer: the panel works on the module's own set for this table and id, not
        // on a copy.
        QCOMPARE(frame->AnexosQuery(), static_cast<TDataSet *>(anexos->Anexos("LANCAMENTOS_ANEXOS", 42)));
        QCOMPARE(editor.TipoAnexo(), taPanel);
        QVERIFY(editor.pnAnexos->isVisible());
        // 40 is the height of the area with no attachments; the drop tests expect 50 once the list
        // has items.
        QCOMPARE(editor.pnAnexos->height(), 40);
        editor.done(1);
    }));
    // Shown again: the same panel is refreshed, not made anew.
    TCustomAnexosFrm *first = editor.AnexosFrame();
    editor.show();
    QCOMPARE(editor.AnexosFrame(), first);
    editor.hide();
}

void tst_TCommonForm::filesDroppedOnTheEditor()
{
    TTesteEditor editor(42);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    TAnexosFrm *frame = panel(editor);
    QCOMPARE(editor.pnAnexos->height(), 40);

    const QStringList files = makeFiles(3);
    std::unique_ptr<QMimeData> data(filesData(files));
    // Over one of the editor's edits: still attachments, not text in the edit.
    QVERIFY(dragEnter(editor.edtNome, data.get()));
    QCOMPARE(frame->pcAnexos->currentWidget(), frame->tsDrop);
    drop(editor.edtNome, data.get());
    QCOMPARE(items(editor), 3);
    TDataSet *set = frame->AnexosQuery();
    QCOMPARE(set->fieldByName("REL_ID").asInteger(), 42);
    // Read without moving the cursor: after the batch the set stands on the last file added, index
    // 2 of three.
    QCOMPARE(set->fieldByName("NOME").asString(), QString("nota 2.pdf"));
    // A line edit takes text drops on its own, so an empty edit shows that the form handled the
    // files before it did.
    QVERIFY(editor.edtNome->text().isEmpty());
    QCOMPARE(editor.pnAnexos->height(), 50);
    QCOMPARE(frame->pcAnexos->currentWidget(), frame->tsLista);

    // Leaving without dropping ends the notice.
    QVERIFY(dragEnter(&editor, data.get()));
    QCOMPARE(frame->pcAnexos->currentWidget(), frame->tsDrop);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&editor, &leave);
    QCOMPARE(frame->pcAnexos->currentWidget(), frame->tsLista);
    QCOMPARE(items(editor), 3);
}

void tst_TCommonForm::panelClosedAndFreedWithTheEditor()
{
    auto *editor = new TTesteEditor(42);
    editor->show();
    // QPointer turns null when its object is destroyed, so it can be tested after the delete,
    // where a plain pointer would dangle.
    QPointer<TCustomAnexosFrm> frame(editor->AnexosFrame());
    QVERIFY(frame);
    delete editor;
    QVERIFY(frame.isNull());
}

void tst_TCommonForm::filesDroppedOnTheMainWindow()
{
    QWidget mainWindow;
    TDragDropHost host;
    // Set before the first editor is made, because editors register with the host while they are
    // being constructed.
    DragDropHost = &host;
    TDropTarget target(&mainWindow, &host);
    // A plain QWidget does not accept drops by default; attaching the target is what turns it on.
    QVERIFY(mainWindow.acceptDrops());
    std::unique_ptr<QMimeData> one(filesData(makeFiles(1)));
    std::unique_ptr<QMimeData> three(filesData(makeFiles(3)));

    QVERIFY(!dragEnter(&mainWindow, one.get()));   // no editor yet
    auto *outer = new TTesteEditor(1);
    auto *inner = new TTesteEditor(2);
    outer->show();
    QVERIFY(host.PermitirDrop);
    // inner is built but not yet shown, and outer has just been shown, yet inner is the receiver.
    // The last editor constructed counts, not the last one shown.
    QCOMPARE(host.DragAndDropNotifier, static_cast<IDragDropNotifier *>(inner));
    inner->show();
    QVERIFY(dragEnter(&mainWindow, three.get()));
    QCOMPARE(panel(*inner)->pcAnexos->currentWidget(), panel(*inner)->tsDrop);
    drop(&mainWindow, three.get());
    QCOMPARE(items(*inner), 3);
    QCOMPARE(items(*outer), 0);
    QCOMPARE(panel(*inner)->pcAnexos->currentWidget(), panel(*inner)->tsLista);
    QCOMPARE(inner->pnAnexos->height(), 50);

    // After the inner one closes nobody receives drops until another editor is made.
    delete inner;
    QVERIFY(!host.PermitirDrop);
    QVERIFY(!dragEnter(&mainWindow, one.get()));
    drop(&mainWindow, one.get());
    // outer is still open here, but closing inner does not hand the role back to it.
    QCOMPARE(items(*outer), 0);
    auto *third = new TTesteEditor(3);
    third->show();
    QVERIFY(dragEnter(&mainWindow, one.get()));
    drop(&mainWindow, one.get());
    QCOMPARE(items(*third), 1);
    delete third;
    delete outer;

    // A failing addition is told, not swallowed.
    auto *editor = new TTesteEditor(4);
    editor->show();
    KitTestResponder user;
    // The message opens inside drop(), so its answer must be queued beforehand.
    user.Ok("Não foi possível adicionar o anexo.");
    // A folder's path is a local URL like a file's, so the drag is accepted and the failure comes
    // only when the item is added.
    std::unique_ptr<QMimeData> folder(filesData({dir.path()}));
    QVERIFY(dragEnter(&mainWindow, folder.get()));
    drop(&mainWindow, folder.get());
    QCOMPARE(user.Last().title, QString("Erro"));
    delete editor;
}

void tst_TCommonForm::refusedDrags()
{
    TTesteEditor editor(42);
    editor.show();
    TAnexosFrm *frame = panel(editor);
    QMimeData text;
    text.setText("algum texto");
    QVERIFY(!dragEnter(&editor, &text));
    QVERIFY(frame->pcAnexos->currentWidget() != frame->tsDrop);   // no notice left behind
    // Over an edit a text drag is the edit's own business.
    QVERIFY(dragEnter(editor.edtNome, &text));
    QMimeData web;
    // This data does hold a URL, but not a local one, so having URLs is not enough for the drag to
    // be accepted.
    web.setUrls({QUrl("https://exemplo.com.br/arquivo.pdf")});
    QVERIFY(!dragEnter(&editor, &web));
    QCOMPARE(items(editor), 0);
}

void tst_TCommonForm::failedAdditionLeavesTheArea()
{
    TTesteEditor editor(42);
    editor.show();
    KitTestResponder user;
    user.Ok("Não foi possível adicionar o anexo. Tente novamente.");
    // The folder cannot be read: the batch stops there.
    QStringList files = makeFiles(2);
    // The folder goes first, so the batch fails before either good file is reached. That gives one
    // message and no items; with the folder last, the two files would have come before the
    // failure.
    files.insert(0, dir.path());
    std::unique_ptr<QMimeData> data(filesData(files));
    QVERIFY(dragEnter(&editor, data.get()));
    drop(&editor, data.get());
    QCOMPARE(user.Requests().size(), 1);
    QCOMPARE(items(editor), 0);
    QCOMPARE(editor.pnAnexos->height(), 40);
}

void tst_TCommonForm::withoutAttachmentsSubsystem()
{
    // Dropped before the editor is built, so there is no module for the area to bind to. cleanup
    // later resets a pointer that is already null.
    anexos.reset();
    TTesteEditor editor(42);
    editor.show();
    QVERIFY(!editor.AnexosFrame());
    QCOMPARE(editor.pnAnexos->height(), 40);
    std::unique_ptr<QMimeData> data(filesData(makeFiles(1)));
    QVERIFY(dragEnter(&editor, data.get()));
    drop(&editor, data.get());   // nothing to add to: nothing happens
}

// Not saved: the record's pending files go with the editor; saved: they wait for the owner.
void tst_TCommonForm::unsavedEditorDropsItsSet()
{
    std::unique_ptr<QMimeData> data(filesData(makeFiles(1)));
    // 0 and 1 are QDialog's rejected and accepted codes; 2 shows that any other code tried here
    // counts as not saved. The ids become 50, 52 and 51, so no round finds another round's set.
    for (int resultado : {0, 2, 1}) {
        auto *editor = new TTesteEditor(50 + resultado);
        editor->show();
        QVERIFY(dragEnter(editor, data.get()));
        drop(editor, data.get());
        QCOMPARE(items(*editor), 1);
        editor->done(resultado);
        delete editor;
        // Asked after the editor is gone. Anexos gives null for the dropped sets, so this lookup
        // does not make a new one.
        TConjuntoAnexos *set = anexos->Anexos("LANCAMENTOS_ANEXOS", 50 + resultado);
        QCOMPARE(set != nullptr, resultado == 1);
        if (set)
            QCOMPARE(set->recordCount(), 1);
    }
}

QTEST_MAIN(tst_TCommonForm)
#include "tst_TCommonForm.moc"
