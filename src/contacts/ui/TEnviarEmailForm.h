#pragma once
// The send dialog "Enviar Email": the user reviews sender, recipients, subject, text and
// files, then sends through the account it was given. The send runs on a worker thread
// of its own while the wait window shows; a failure is reported and the dialog stays open
// with everything typed, for another try or a cancel.

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class TContaEmail;
class TznButton;

class TEnviarEmailForm : public QDialog
{
    Q_OBJECT
public:
    explicit TEnviarEmailForm(QWidget *parent = nullptr);
    ~TEnviarEmailForm() override;

    // The dialog modally with the account (borrowed; nullptr is told when "Enviar" is
    // pressed), the recipient, the subject, the message followed by two empty lines and the
    // account's signature, and the files (full paths); aMRUList, when given, fills the
    // drop-downs of "Para" and "CC". 1 after a successful send, 2 otherwise.
    static int EnviarEmail(TContaEmail *aContaEmail, const QString &DestinatarioNome,
                           const QString &DestinatarioEmail, const QString &Assunto, const QString &Mensagem,
                           const QStringList &ListaDeArquivos, const QStringList *aMRUList = nullptr);

    // The caption of a file's icon: the name, or its first 20 characters, "..." and the
    // extension with its dot when longer than 30; and its icon: 1 XML, 3 PDF, 0 others.
    static QString LegendaArquivo(const QString &aArquivo);
    static int IconeArquivo(const QString &aArquivo);

    void done(int r) override;

    QLabel *lblDe;
    QLineEdit *edtDe;
    QLabel *lblPara;
    QComboBox *cbPara;
    QLabel *lblCC;
    QComboBox *cbCC;
    QLabel *lblAssunto;
    QLineEdit *edtAssunto;
    QLabel *lblMensagem;
    QPlainTextEdit *mmMensagem;
    QLabel *lblAnexos;
    QListWidget *lvAnexos;
    TznButton *btEnviar;
    TznButton *btCancelar;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormShow();
    void btEnviarClick();

    TContaEmail *FContaEmail = nullptr;
    QString FDestinatarioNome;   // kept, not used for sending
    QStringList FArquivos;
    bool FEnviando = false;
};
