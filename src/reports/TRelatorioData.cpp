#include "reports/TRelatorioData.h"

#include "app/App.Consts.h"
#include "app/TSettings.h"
#include "contacts/TEmpresaData.h"
#include "data/THIBQuery.h"

#include <QMarginsF>
#include <QPageSize>

TRelatorioData *RelatorioData = nullptr;

const QString TRelatorioData::MsgSemResultado = QStringLiteral("O relatório não tem nenhum resultado para ser impresso.");

TRelatorioData::TRelatorioData(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("TRelatorioData"));
    RelatorioData = this;
}

TRelatorioData::~TRelatorioData()
{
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
    return {nome, QString(36, QLatin1Char('_')), telWeb};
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
    return nome.isEmpty() ? QStringLiteral("Relatorio") : nome;
}

QString TRelatorioData::NomeArquivoEmail(const QString &aCaption)
{
    return QStringLiteral("Rel-") + NomeArquivoValido(aCaption) + QStringLiteral(".pdf");
}
