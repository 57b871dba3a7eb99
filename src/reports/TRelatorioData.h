#pragma once
// The data module of printing: the two page styles of every preview (portrait and
// landscape A4), the house style of the page header and footer (the company's name and
// contacts, the product title and the maker's web address) and the file name a report
// gets when it is sent by e-mail. The pages themselves are drawn by its screen companion
// (reports/ui/TRelatorioDataViews).

#include <QObject>
#include <QPageLayout>
#include <QString>
#include <QStringList>

class TRelatorioData : public QObject
{
    Q_OBJECT
public:
    explicit TRelatorioData(QObject *parent = nullptr);
    ~TRelatorioData() override;

    // "O relatório não tem nenhum resultado para ser impresso."
    static const QString MsgSemResultado;

    // The page of the portrait or the landscape style: A4 with 10 mm margins.
    static QPageLayout Estilo(bool IsPortrait);

    // Right of the page header: the company's name, a line of 36 underscores and the
    // company's telephone and web address (empty texts while there is no company record).
    static QStringList CabecalhoDireita();
    // Right of the page footer: the product title and the maker's web address.
    static QStringList RodapeDireita();

    // A text as a file name: each run of characters no file name may hold (path
    // separators, ":*?"<>|", control characters) becomes one "-"; never empty.
    static QString NomeArquivoValido(const QString &aTexto);
    // The e-mail attachment of a report: "Rel-" + the caption as a file name + ".pdf".
    static QString NomeArquivoEmail(const QString &aCaption);
};

// The one global instance (set while a TRelatorioData exists).
extern TRelatorioData *RelatorioData;
