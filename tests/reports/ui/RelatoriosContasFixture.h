#pragma once
// The account reports on a data file of their own: the accounts modules (ContasFixture),
// the screen tier's resources and the printing module, a frame hosted in a window the way
// the report centre hosts it (OpenReport with the report's number, then ShowFrame), and
// the PDF of what a frame prints.

#include "accounts/ContasFixture.h"
#include "PdfTeste.h"

#include "app/TSettings.h"
#include "data/Relogio.h"
#include "kit/TImagensDm.h"
#include "kit/TResourcesData.h"
#include "reports/TRelatorioData.h"
#include "reports/ui/TModelReportFrm.h"
#include "reports/ui/TRelatorioDataViews.h"

#include <QPagedPaintDevice>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

class RelatoriosContasFixture : public ContasFixture
{
public:
    bool abrirTudo()
    {
        root = std::make_unique<QTemporaryDir>();
        qputenv("TALVORO_FOLDERS_ROOT", root->path().toLocal8Bit());
        qputenv("TALVORO_APP_DIR", (root->path() + "/App").toLocal8Bit());
        TSettings::Initialize(false, QString());
        if (!abrir())
            return false;
        imagens = std::make_unique<TImagensDm>();
        recursos = std::make_unique<TResourcesData>();
        relatorios = std::make_unique<TRelatorioData>();
        return true;
    }
    void fecharTudo()
    {
        janela.reset();
        relatorios.reset();
        recursos.reset();
        imagens.reset();
        fechar();
        TSettings::Finalize();
        qunsetenv("TALVORO_FOLDERS_ROOT");
        qunsetenv("TALVORO_APP_DIR");
        root.reset();
    }

    // A fresh file's worth of accounts and transactions.
    void limpar()
    {
        janela.reset();
        ExecutarComando(QStringLiteral("delete from LANCAMENTOS"));
        ExecutarComando(QStringLiteral("delete from FATURA_CONTA"));
        ExecutarComando(QStringLiteral("delete from CONTA"));
        ExecutarComando(QStringLiteral("delete from MOEDA where ID <> 1"));
    }
    int moeda(const QString &aSigla)
    {
        const int id = conn->IdGenerator();
        ExecutarComando(QStringLiteral("insert into MOEDA (ID, NOME, SIGLA, COTACAO) values (:id, :s, :s, 1)"),
                        {{QStringLiteral("id"), id}, {QStringLiteral("s"), aSigla}});
        return id;
    }
    void receita(int aConta, double aValor, const QDate &aData)
    {
        NovoLanc l;
        l.conta = aConta;
        l.tipo = aValor >= 0 ? 0 : 1;
        l.valor = std::abs(aValor);
        l.data = aData;
        lanc(l);
    }

    // The frame in a window, opened as the report centre opens it.
    template <class Frame>
    Frame *mostrar(int aRelatorio)
    {
        janela = std::make_unique<QWidget>();
        janela->resize(1100, 700);
        auto *lay = new QVBoxLayout(janela.get());
        lay->setContentsMargins(0, 0, 0, 0);
        auto *frame = new Frame(janela.get(), janela.get());
        lay->addWidget(frame);
        janela->show();
        frame->OpenReport(aRelatorio);
        frame->ShowFrame();
        return frame;
    }

    // What the frame prints, as a PDF's text.
    QString pdf(TModelFrame *aFrame)
    {
        const TDocumentoRelatorio doc =
            TRelatorioDataViews::Documento(aFrame->GetDxConponent(), aFrame->Title(), aFrame->FilterText(), 100);
        const QString arquivo = root->filePath(QStringLiteral("relatorio.pdf"));
        QString erro;
        if (!TRelatorioDataViews::GravarPdf(arquivo, TRelatorioData::Estilo(aFrame->IsPortrait()), aFrame->Title(),
                                            [&doc](QPagedPaintDevice &d) { return doc.Desenhar(d); }, &erro))
            return erro;
        return pdfteste::Texto(arquivo);
    }

    std::unique_ptr<QTemporaryDir> root;
    std::unique_ptr<TImagensDm> imagens;
    std::unique_ptr<TResourcesData> recursos;
    std::unique_ptr<TRelatorioData> relatorios;
    std::unique_ptr<QWidget> janela;
};
