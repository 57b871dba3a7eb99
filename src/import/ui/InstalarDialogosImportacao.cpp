/*
 * Fills a TDialogosImportacao with callbacks that open the real windows and hands it to
 * TImportacaoData, so the import code can ask for dialogs without naming the window classes. The
 * callbacks capture nothing, so they depend on no object's lifetime.
 */
#include "import/ui/InstalarDialogosImportacao.h"

#include "base/Gateway.h"
#include "base/kxDialogs.h"
#include "import/TImportacaoData.h"
#include "import/ui/TAssistenteRendixWebForm.h"
#include "import/ui/TImportacaoProgressoForm.h"
#include "import/ui/TLancamentosDuplicadosForm.h"
#include "kit/DesktopGateway.h"

void InstalarDialogosImportacao()
{
    TDialogosImportacao d;
    d.AbrirArquivo = [](const TEscolhaArquivo &e) {
        kit::FileChooserRequest r;
        r.kind = kit::FileChooserKind::Open;
        r.parent = kit::DesktopGateway::MainForm();
        r.title = e.Titulo;
        // The names as the user reads them; the chooser takes the masks inside them.
        QStringList tipos;
        for (const auto &t : e.Tipos)
            tipos << t.first;
        r.filter = tipos.join(QStringLiteral(";;"));
        // The suffix must be bare: "*.csv" becomes "csv", and a lone "*" becomes empty.
        r.defaultSuffix = QString(e.ExtensaoPadrao).remove(QStringLiteral("*.")).remove(u'*');
        r.acceptLabel = QStringLiteral("Importar");
        r.nonNative = true;
        // An empty list, with no file chosen, gives an empty name instead of an out-of-range
        // access.
        return kit::Gateway::ChooseFiles(r).value(0);
    };
    d.LendoArquivo = [] { TImportacaoProgressoForm::LendoArquivo(); };
    d.AtualizarProgresso = [](int total, int atual) { TImportacaoProgressoForm::AtualizarProgresso(total, atual); };
    d.FecharProgresso = [] { TImportacaoProgressoForm::Fechar(); };
    d.Duplicados = [](TDataSet &ds) { return TLancamentosDuplicadosForm::Importar(ds); };
    d.MostrarErro = [](const QString &m) { MostrarErro(m); };
    d.MostrarInformacao = [](const QString &m) { MostrarInformacao(m); };
    d.AssistenteRendixWeb = [] { TAssistenteRendixWebForm::Importar(); };
    // Comes last, once all the callbacks above are filled in.
    TImportacaoData::SetDialogos(d);
}
