/*
 * Supplies what printed reports share: the named styles, the A4 page layout, the header and footer
 * texts, the logo's size and the file names. The working functions are static and keep nothing
 * between calls. The header texts and the logo are read from the current row of EmpresaData's
 * company query at the moment of the call, and come back empty while that query is closed or has
 * no rows. The global pointer follows the lifetime of the latest instance created.
 */
#include "reports/TRelatorioData.h"

#include "app/App.Consts.h"
#include "app/TSettings.h"
#include "contacts/TEmpresaData.h"
#include "data/THIBQuery.h"

#include <QMarginsF>
#include <QPageSize>

TRelatorioData *RelatorioData = nullptr;

namespace {
// These constants must stay above the styles: objects of one source file are initialised in the
// order they are defined, and the styles copy these values.
const QColor Branco(255, 255, 255);
const QColor Cinza(128, 128, 128);
const QColor Azul(0, 89, 179);
const QColor Vermelho(185, 0, 0);
const QString Semibold = QStringLiteral("Segoe UI Semibold");
} // namespace

// Background, font, font colour, text colour.
const TEstiloRelatorio TRelatorioData::stGrupoTipoConta{Branco, Semibold, Azul, Cinza};
const TEstiloRelatorio TRelatorioData::stProgRed{{}, {}, {}, Vermelho};
const TEstiloRelatorio TRelatorioData::stGrupoParaHoje{Branco, Semibold, {}, Azul};
const TEstiloRelatorio TRelatorioData::stGrupoVencidos{Branco, Semibold, {}, Vermelho};
const TEstiloRelatorio TRelatorioData::stGrupoProximos{Branco, Semibold, {}, {}};
const TEstiloRelatorio TRelatorioData::stProgNormal{{}, {}, {}, {}};
const TEstiloRelatorio TRelatorioData::stFooter{Branco, Semibold, {}, Cinza};
const TEstiloRelatorio TRelatorioData::stGrupoPagar{Branco, Semibold, {}, Vermelho};
const TEstiloRelatorio TRelatorioData::stGrupoReceber{{}, Semibold, {}, Azul};
const TEstiloRelatorio TRelatorioData::stGroupFooter{Branco, QStringLiteral("Segoe UI"), {}, {}};
const TEstiloRelatorio TRelatorioData::stDespRedChart{QColor(255, 130, 130), {}, {}, {}};
const TEstiloRelatorio TRelatorioData::stRecBlueChart{QColor(104, 208, 253), {}, {}, {}};
// The cash flow's series colours.
const TEstiloRelatorio TRelatorioData::stBarRec{QColor(0, 151, 223), {}, {}, {}};
const TEstiloRelatorio TRelatorioData::stBarDesp{QColor(255, 102, 102), {}, {}, {}};
const TEstiloRelatorio TRelatorioData::stBarRes{QColor(213, 237, 247), {}, {}, {}};

const QString TRelatorioData::MsgSemResultado = QStringLiteral("O relatório não tem nenhum resultado para ser impresso.");

TRelatorioData::TRelatorioData(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("TRelatorioData"));
    RelatorioData = this;
}

TRelatorioData::~TRelatorioData()
{
    // If a newer instance has taken over the global pointer, destroying the older one must leave
    // it alone.
    if (RelatorioData == this)
        RelatorioData = nullptr;
}

QPageLayout TRelatorioData::Estilo(bool IsPortrait)
{
    return QPageLayout(QPageSize(QPageSize::A4), IsPortrait ? QPageLayout::Portrait : QPageLayout::Landscape,
                       QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

QStringList TRelatorioData::CabecalhoDireita()
{
    QString nome, telWeb;
    if (EmpresaData && EmpresaData->qrViewEmpresa->active() && !EmpresaData->qrViewEmpresa->isEmpty()) {
        nome = EmpresaData->qrViewEmpresa->fieldByName(QStringLiteral("NOME")).asString();
        telWeb = EmpresaData->qrViewEmpresa->fieldByName(QStringLiteral("TelWeb")).asString();
    }
    // The list has three entries even without a company record, and NomeEmpresa relies on that
    // when it takes the first one.
    return {nome, QString(36, QLatin1Char('_')), telWeb};
}

QString TRelatorioData::NomeEmpresa() { return CabecalhoDireita().constFirst(); }

QByteArray TRelatorioData::LogoEmpresa()
{
    if (!EmpresaData || !EmpresaData->qrViewEmpresa->active() || EmpresaData->qrViewEmpresa->isEmpty())
        return QByteArray();
    return EmpresaData->qrViewEmpresa->fieldByName(QStringLiteral("LOGO_IMG")).asBytes();
}

QSize TRelatorioData::TamanhoLogo(int aLargura, int aAltura)
{
    if (aLargura <= 0 || aAltura <= 0)
        return QSize();
    // Starts from one limit and falls back to the other. A 1000 x 100 logo has r = 10 and gives
    // 350 x 35. A 400 x 100 logo has r = 4, so width 350 would need height 87; it is fixed at
    // height 50 instead and becomes 200 x 50.
    const double r = double(aLargura) / aAltura;
    int w, h;
    if (aAltura < aLargura) {
        w = 350;
        h = int(350 / r);
        if (h > 50) {
            w = int(50 * r);
            h = 50;
        }
    } else {
        h = 50;
        w = int(50 * r);
        if (w > 350) {
            w = 350;
            h = int(350 / r);
        }
    }
    return QSize(w, h);
}

QStringList TRelatorioData::RodapeDireita()
{
    return {TituloProduto, Settings ? Settings->SiteFabricante() : QString()};
}

QString TRelatorioData::NomeArquivoValido(const QString &aTexto)
{
    static const QString proibidos = QStringLiteral("/\\:*?\"<>|");
    QString nome;
    bool trocando = false;
    for (const QChar c : aTexto) {
        // The flag trocando joins neighbouring forbidden characters into one dash: "Jan:/Fev"
        // becomes "Jan-Fev".
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format || proibidos.contains(c)) {
            if (!trocando)
                nome += QLatin1Char('-');
            trocando = true;
            continue;
        }
        trocando = false;
        nome += c;
    }
    nome = nome.trimmed();
    // Long captions are cut: names stay well within what every file system takes.
    if (nome.size() > 150)
        nome = nome.left(150).trimmed();
    // The fallback serves empty or blank texts; a text made only of forbidden characters gives "-"
    // instead.
    return nome.isEmpty() ? QStringLiteral("Relatorio") : nome;
}

QString TRelatorioData::NomeArquivoEmail(const QString &aCaption)
{
    return QStringLiteral("Rel-") + NomeArquivoValido(aCaption) + QStringLiteral(".pdf");
}
