#pragma once
// Stand-ins for the user and the desktop in tests. Each installs itself into the kit's
// gateway on construction and takes itself out when it goes out of scope.
//
//   KitTestResponder user;            // answers message dialogs
//   user.Yes(u"Deseja excluir");      // next message must contain the text; answer Yes
//   QCOMPARE(Confirmar("Deseja excluir o item?"), 6);
//   QCOMPARE(user.Requests().size(), 1);
//
// A message with no queued answer fails the test (and is answered with the close button).

#include "base/Gateway.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <functional>

class KitTestResponder : public kit::MessageResponder
{
public:
    KitTestResponder();
    ~KitTestResponder() override;
    KitTestResponder(const KitTestResponder &) = delete;
    KitTestResponder &operator=(const KitTestResponder &) = delete;

    // Queues the answer to the next message. A non-empty expectedText must occur in the
    // message's text (or its title), else the test fails.
    KitTestResponder &Queue(kit::MessageAction action, bool optionChecked = false,
                            const QString &expectedText = QString());
    KitTestResponder &Yes(const QString &expectedText = QString()) { return Queue(kit::MessageAction::Confirm, false, expectedText); }
    KitTestResponder &No(const QString &expectedText = QString()) { return Queue(kit::MessageAction::Close, false, expectedText); }
    KitTestResponder &Ok(const QString &expectedText = QString()) { return Queue(kit::MessageAction::Close, false, expectedText); }
    KitTestResponder &Cancel(const QString &expectedText = QString()) { return Queue(kit::MessageAction::Cancel, false, expectedText); }

    // Every message asked so far, in order.
    const QList<kit::MessageRequest> &Requests() const { return m_requests; }
    kit::MessageRequest Last() const;
    QStringList Titles() const;
    QStringList Texts() const;
    int Pending() const { return int(m_queue.size()); }
    // Drops the record and any answers still queued.
    void Clear();

    kit::MessageAnswer Answer(const kit::MessageRequest &request) override;

private:
    struct Queued { kit::MessageAnswer answer; QString expectedText; };
    QList<Queued> m_queue;
    QList<kit::MessageRequest> m_requests;
    kit::MessageResponder *m_previous = nullptr;
};

// File chooser with preset answers: each request takes the next preset (an empty preset
// means the user cancelled). A request with nothing preset fails the test.
class KitFakeFileChooser : public kit::FileChooser
{
public:
    KitFakeFileChooser();
    ~KitFakeFileChooser() override;

    KitFakeFileChooser &Preset(const QString &path);
    KitFakeFileChooser &Preset(const QStringList &paths);
    KitFakeFileChooser &PresetCancel();

    const QList<kit::FileChooserRequest> &Requests() const { return m_requests; }
    int Pending() const { return int(m_presets.size()); }

    QStringList Choose(const kit::FileChooserRequest &request) override;

private:
    QList<QStringList> m_presets;
    QList<kit::FileChooserRequest> m_requests;
};

// Print dialogs with preset answers: each request runs the next preset, which may change
// the printer as a person would there and says whether the dialog was accepted. A
// request with nothing preset fails the test (and is cancelled).
class KitFakePrintDialogs : public kit::PrintDialogs
{
public:
    using Answer = std::function<bool(const kit::PrintDialogRequest &request)>;

    KitFakePrintDialogs();
    ~KitFakePrintDialogs() override;

    KitFakePrintDialogs &Preset(Answer answer);
    KitFakePrintDialogs &PresetCancel();

    const QList<kit::PrintDialogRequest> &Requests() const { return m_requests; }
    int Pending() const { return int(m_presets.size()); }

    bool Show(const kit::PrintDialogRequest &request) override;

private:
    QList<Answer> m_presets;
    QList<kit::PrintDialogRequest> m_requests;
};

// Records what would have gone to the desktop.
class KitFakeShell : public kit::Shell
{
public:
    struct Start { QString program; QStringList arguments; QString workingDirectory; };

    KitFakeShell();
    ~KitFakeShell() override;

    QList<QUrl> OpenedUrls;
    QList<Start> Started;
    QStringList Beeps;
    bool StartResult = true;
    bool OpenResult = true;

    bool OpenUrl(const QUrl &url) override;
    bool StartProgram(const QString &program, const QStringList &arguments,
                      const QString &workingDirectory) override;
    void Beep(const QString &soundAlias) override;
};
