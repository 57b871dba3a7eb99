#pragma once
// The data module of printing: the two page styles of every preview (portrait and
// landscape A4), the house style of the page header and footer (the company's name and
// contacts, the product title and the maker's web address) and the file name a report
// gets when it is sent by e-mail. The pages themselves are drawn by its screen companion
// (reports/ui/TRelatorioDataViews).

#include <QObject>
#include <QByteArray>
#include <QColor>
#include <QPageLayout>
#include <QSize>
#include <QString>
#include <QStringList>

// A named style of the report screens' grids and charts: unset colours keep the
// screen's (the window's text, no background); fonts are 13 pixels high.
struct TEstiloRelatorio
{
    QColor Fundo;
    QString Fonte;          // empty: the grid's own
    QColor CorFonte;        // the "font colour" of the style (its group caption colour)
    QColor CorTexto;        // empty: the window's text
    static constexpr int AlturaFonte = 13;
};

class TRelatorioData : public QObject
{
    Q_OBJECT
public:
    explicit TRelatorioData(QObject *parent = nullptr);
    ~TRelatorioData() override;

    // The named styles of the report screens.
    static const TEstiloRelatorio stGrupoTipoConta, stProgRed, stGrupoParaHoje, stGrupoVencidos, stGrupoProximos,
        stProgNormal, stFooter, stGrupoPagar, stGrupoReceber, stGroupFooter, stDespRedChart, stRecBlueChart, stBarRec,
        stBarDesp, stBarRes;

    // "O relatório não tem nenhum resultado para ser impresso."
    static const QString MsgSemResultado;

    // The page of the portrait or the landscape style: A4 with 10 mm margins.
    static QPageLayout Estilo(bool IsPortrait);

    // Right of the page header: the company's name, a line of 36 underscores and the
    // company's telephone and web address (empty texts while there is no company record).
    static QStringList CabecalhoDireita();
    // Right of the page footer: the product title and the maker's web address.
    static QStringList RodapeDireita();
    // The company's name alone, and its logo's stored bytes (empty when there is none).
    static QString NomeEmpresa();
    static QByteArray LogoEmpresa();
    // The printed size of a logo of aLargura x aAltura: the aspect ratio kept within
    // 350 x 50 report units; empty for an empty picture.
    static QSize TamanhoLogo(int aLargura, int aAltura);

    // A text as a file name: each run of characters no file name may hold (path
    // separators, ":*?"<>|", control characters) becomes one "-"; never empty.
    static QString NomeArquivoValido(const QString &aTexto);
    // The e-mail attachment of a report: "Rel-" + the caption as a file name + ".pdf".
    static QString NomeArquivoEmail(const QString &aCaption);
};

// The one global instance (set while a TRelatorioData exists).
extern TRelatorioData *RelatorioData;
