#include "app/ui/TCommonForm.h"
#include "app/ui/TDragDropHost.h"
#include "app/ui/TDropTarget.h"

#include "KitTestResponder.h"
#include "ModalDriver.h"

#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

// Stands in for the attachments subsystem: its panel records what the editor asks.
class TFakeAnexosFrm : public TCustomAnexosFrm
{
    Q_OBJECT
public:
    TFakeAnexosFrm(QWidget *owner, const QString &table, int relId, bool podeEditar, QStringList *files)
        : TCustomAnexosFrm(owner, table, relId, podeEditar), m_files(files) {}
    int loads = 0;
    int noticesShown = 0;
    int noticesEnded = 0;
    void CarregarAnexos() override { ++loads; }
    void ExibirAvisoAnexos() override { ++noticesShown; }
    void TerminarAvisoAnexos() override { ++noticesEnded; }
    bool TemAnexos() override { return !m_files->isEmpty(); }
    int *closes = nullptr;
    void CloseFrame() override
    {
        if (closes)
            ++*closes;
        TCustomAnexosFrm::CloseFrame();
    }

private:
    QStringList *m_files;
};

class FakeProvider : public IAnexosProvider
{
public:
    QStringList files;            // the attachments of the record
    QList<int> addedFor;
    bool addResult = true;
    TTipoAnexos lastKind = taTable;
    TFakeAnexosFrm *frame = nullptr;
    bool throwOnAdd = false;
    int closedFrames = 0;

    TCustomAnexosFrm *CriarAnexosFrame(TTipoAnexos aTipo, QWidget *anOwner, const QString &aTableName, int aRelID,
                                       bool aPodeEditar) override
    {
        lastKind = aTipo;
        frame = new TFakeAnexosFrm(anOwner, aTableName, aRelID, aPodeEditar, &files);
        frame->closes = &closedFrames;
        return frame;
    }
    bool AddArquivos(int aRelID, const QStringList &FileNames) override
    {
        if (throwOnAdd)
            throw std::runtime_error("Não foi possível adicionar o anexo. Tente novamente.");
        addedFor.append(aRelID);
        if (addResult)
            files.append(FileNames);
        return addResult;
    }
};

// A record editor as the system's editors are.
class TTesteEditor : public TCommonForm
{
    Q_OBJECT
public:
    explicit TTesteEditor(int id, QWidget *parent = nullptr) : TCommonForm(parent), m_id(id)
    {
        auto *layout = new QVBoxLayout(pnConteudo);
        edtNome = new QLineEdit(pnConteudo);
        edtNome->setObjectName("edtNome");
        layout->addWidget(edtNome);
    }
    int GetRelID() override { return m_id; }
    QString GetTableName() override { return "LANCAMENTOS_ANEXOS"; }
    QLineEdit *edtNome;

private:
    int m_id;
};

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

private:
    QStringList makeFiles(int n);
    static QMimeData *filesData(const QStringList &files);
    static bool dragEnter(QWidget *w, const QMimeData *data);
    static void drop(QWidget *w, const QMimeData *data);

    FakeProvider *provider = nullptr;
    QTemporaryDir dir;
};

void tst_TCommonForm::init()
{
    provider = new FakeProvider;
    SetAnexosProvider(provider);
}

void tst_TCommonForm::cleanup()
{
    SetAnexosProvider(nullptr);
    delete provider;
    DragDropHost = nullptr;
}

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

QMimeData *tst_TCommonForm::filesData(const QStringList &files)
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const QString &f : files)
        urls << QUrl::fromLocalFile(f);
    data->setUrls(urls);
    return data;
}

bool tst_TCommonForm::dragEnter(QWidget *w, const QMimeData *data)
{
    QDragEnterEvent e(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(w, &e);
    return e.isAccepted();
}

void tst_TCommonForm::drop(QWidget *w, const QMimeData *data)
{
    QDropEvent e(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(w, &e);
}

void tst_TCommonForm::areaBoundToTheRecord()
{
    TTesteEditor editor(42);
    QVERIFY(kittest::DriveModal([&] { editor.exec(); }, [&](QWidget *d) {
        QCOMPARE(d, &editor);
        TCustomAnexosFrm *frame = editor.AnexosFrame();
        QVERIFY(frame);
        QCOMPARE(frame->TableName(), QString("LANCAMENTOS_ANEXOS"));
        QCOMPARE(frame->RelID(), 42);
        QVERIFY(frame->PodeEditar());
        QCOMPARE(frame->ContentParent(), editor.pnAnexos);
        QCOMPARE(frame->parentWidget(), editor.pnAnexos);
        QVERIFY(frame->Active());
        QCOMPARE(provider->lastKind, taPanel);
        QVERIFY(editor.pnAnexos->isVisible());
        QCOMPARE(editor.pnAnexos->height(), 40);
        editor.done(2);
    }));
    // Shown again: the same panel is refreshed, not made anew.
    TFakeAnexosFrm *first = provider->frame;
    editor.show();
    QCOMPARE(editor.AnexosFrame(), first);
    QCOMPARE(first->loads, 1);
    editor.hide();
}

void tst_TCommonForm::filesDroppedOnTheEditor()
{
    TTesteEditor editor(42);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    TFakeAnexosFrm *frame = provider->frame;
    QCOMPARE(editor.pnAnexos->height(), 40);

    const QStringList files = makeFiles(3);
    std::unique_ptr<QMimeData> data(filesData(files));
    // Over one of the editor's edits: still attachments, not text in the edit.
    QVERIFY(dragEnter(editor.edtNome, data.get()));
    QCOMPARE(frame->noticesShown, 1);
    drop(editor.edtNome, data.get());
    QCOMPARE(provider->files, files);
    QCOMPARE(provider->addedFor, QList<int>{42});
    QVERIFY(editor.edtNome->text().isEmpty());
    QCOMPARE(editor.pnAnexos->height(), 50);
    QCOMPARE(frame->loads, 1);
    QCOMPARE(frame->noticesEnded, 1);

    // Leaving without dropping ends the notice.
    QVERIFY(dragEnter(&editor, data.get()));
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&editor, &leave);
    QCOMPARE(frame->noticesShown, 2);
    QCOMPARE(frame->noticesEnded, 2);

}

void tst_TCommonForm::panelClosedAndFreedWithTheEditor()
{
    auto *editor = new TTesteEditor(42);
    editor->show();
    QPointer<TFakeAnexosFrm> frame(provider->frame);
    QVERIFY(frame);
    delete editor;
    QVERIFY(frame.isNull());
    QCOMPARE(provider->closedFrames, 1);
}

void tst_TCommonForm::filesDroppedOnTheMainWindow()
{
    QWidget mainWindow;
    TDragDropHost host;
    DragDropHost = &host;
    TDropTarget target(&mainWindow, &host);
    QVERIFY(mainWindow.acceptDrops());
    std::unique_ptr<QMimeData> data(filesData(makeFiles(1)));

    QVERIFY(!dragEnter(&mainWindow, data.get()));   // no editor yet
    auto *outer = new TTesteEditor(1);
    auto *inner = new TTesteEditor(2);
    QVERIFY(host.PermitirDrop);
    QCOMPARE(host.DragAndDropNotifier, static_cast<IDragDropNotifier *>(inner));
    inner->show();
    QVERIFY(dragEnter(&mainWindow, data.get()));
    QCOMPARE(provider->frame->noticesShown, 1);
    drop(&mainWindow, data.get());
    QCOMPARE(provider->addedFor, QList<int>{2});
    QCOMPARE(provider->frame->noticesEnded, 1);
    QCOMPARE(inner->pnAnexos->height(), 50);

    // After the inner one closes nobody receives drops until another editor is made.
    delete inner;
    QVERIFY(!host.PermitirDrop);
    QVERIFY(!dragEnter(&mainWindow, data.get()));
    drop(&mainWindow, data.get());
    QCOMPARE(provider->addedFor, QList<int>{2});
    auto *third = new TTesteEditor(3);
    QVERIFY(dragEnter(&mainWindow, data.get()));
    drop(&mainWindow, data.get());
    QCOMPARE(provider->addedFor, (QList<int>{2, 3}));
    delete third;
    delete outer;

    // A failing addition is told, not swallowed.
    auto *editor = new TTesteEditor(4);
    provider->throwOnAdd = true;
    KitTestResponder user;
    user.Ok("Não foi possível adicionar o anexo.");
    QVERIFY(dragEnter(&mainWindow, data.get()));
    drop(&mainWindow, data.get());
    QCOMPARE(user.Last().title, QString("Erro"));
    delete editor;
}

void tst_TCommonForm::refusedDrags()
{
    TTesteEditor editor(42);
    editor.show();
    TFakeAnexosFrm *frame = provider->frame;
    QMimeData text;
    text.setText("algum texto");
    QVERIFY(!dragEnter(&editor, &text));
    QCOMPARE(frame->noticesShown, frame->noticesEnded);   // no notice left behind
    // Over an edit a text drag is the edit's own business.
    QVERIFY(dragEnter(editor.edtNome, &text));
    QMimeData web;
    web.setUrls({QUrl("https://exemplo.com.br/arquivo.pdf")});
    QVERIFY(!dragEnter(&editor, &web));
    QVERIFY(provider->addedFor.isEmpty());
}

void tst_TCommonForm::failedAdditionLeavesTheArea()
{
    TTesteEditor editor(42);
    editor.show();
    TFakeAnexosFrm *frame = provider->frame;
    provider->addResult = false;
    std::unique_ptr<QMimeData> data(filesData(makeFiles(2)));
    QVERIFY(dragEnter(&editor, data.get()));
    drop(&editor, data.get());
    QCOMPARE(provider->addedFor, QList<int>{42});
    QCOMPARE(frame->loads, 0);
    QCOMPARE(editor.pnAnexos->height(), 40);
}

void tst_TCommonForm::withoutAttachmentsSubsystem()
{
    SetAnexosProvider(nullptr);
    TTesteEditor editor(42);
    editor.show();
    QVERIFY(!editor.AnexosFrame());
    QCOMPARE(editor.pnAnexos->height(), 40);
    std::unique_ptr<QMimeData> data(filesData(makeFiles(1)));
    QVERIFY(dragEnter(&editor, data.get()));
    drop(&editor, data.get());   // nothing to add to: nothing happens
    QVERIFY(provider->addedFor.isEmpty());
}

QTEST_MAIN(tst_TCommonForm)
#include "tst_TCommonForm.moc"
