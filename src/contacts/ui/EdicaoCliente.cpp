/*
 * Gives the payee editors their common behaviour over the row of ClienteData's qrCliente; that
 * module must exist before the row is read or checked. Small builders make named widgets and grid
 * rows. An event filter checks document edits as focus leaves them, and the save check runs the
 * plain rules of VerificarCliente and turns the outcome into dialogs, hints and focus. Both
 * document paths ask PodeDocumentoInvalido, so a document that gets no invalid mark on leaving its
 * edit does not block the save either.
 */
#include "contacts/ui/EdicaoCliente.h"

#include "accounts/TCategoriaAux.h"
#include "app/App.Consts.h"
#include "app/TConfigData.h"
#include "base/Protegido.h"
#include "base/kxDialogs.h"
#include "base/znDialogs.h"
#include "contacts/TConfigCliForController.h"
#include "kit/kxControlsUtils.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace FormCliente {

TDataSet &cliente() { return ClienteData->qrCliente; }
TField &campo(const char *aNome) { return cliente().fieldByName(QString::fromLatin1(aNome)); }

QLineEdit *edit(const QString &aNome, int aMax, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(aNome);
    e->setMaxLength(aMax);
    return e;
}

// Each item's data is its position, so the third caption carries key 2 and reordering itens
// changes the keys.
QComboBox *lista(const QString &aNome, QWidget *parent, const QStringList &itens)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(aNome);
    for (int i = 0; i < itens.size(); ++i)
        c->addItem(itens[i], i);
    return c;
}

QLabel *rotulo(const QString &aTexto, QWidget *aBuddy, QWidget *parent)
{
    auto *l = new QLabel(aTexto, parent);
    l->setBuddy(aBuddy);
    return l;
}

// The label takes column aCol and the widget the aSpan columns after it: aCol 2 with aSpan 3 puts
// the label in column 2 and the widget in columns 3 to 5.
void linha(QGridLayout *g, int aLinha, int aCol, const QString &aTexto, QWidget *w, int aSpan)
{
    g->addWidget(rotulo(aTexto, w, w->parentWidget()), aLinha, aCol);
    g->addWidget(w, aLinha, aCol + 1, 1, aSpan);
}

QString TipoClienteTexto()
{
    const int t = cliente().fieldByName(QStringLiteral("TIPO_CLIENTE")).asInteger();
    return t >= 0 && t < int(TermoTipoCliente.size()) ? TermoTipoCliente[size_t(t)] : QString();
}

} // namespace FormCliente

void TEditsDocumento::Adicionar(QLineEdit *anEdit, bool aCNPJ, std::function<bool()> aAtivo)
{
    m_edits << Edit{anEdit, aCNPJ, std::move(aAtivo)};
    anEdit->installEventFilter(this);
}

bool TEditsDocumento::eventFilter(QObject *watched, QEvent *event)
{
    // An edit being destroyed still gets events (focus out) but is no QLineEdit any more:
    // compare addresses only and leave it alone.
    auto *e = qobject_cast<QLineEdit *>(watched);
    if (!e)
        return QObject::eventFilter(watched, event);
    for (const Edit &d : std::as_const(m_edits)) {
        if (d.edit != watched)
            continue;
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            if (e->text().trimmed().isEmpty())
                e->setCursorPosition(0);
            break;
        case QEvent::MouseButtonDblClick:
            e->selectAll();
            // Stops here so that QLineEdit's own double click does not replace the selection with
            // a single word.
            return true;
        case QEvent::FocusIn:
            OcultarDicaValidacao();
            MarcarEditInvalido(e, false);
            break;
        case QEvent::FocusOut:
            // An edit without ativo is checked on each exit. The hint appears for any invalid
            // text, the invalid mark only where such documents are refused.
            if (!d.ativo || d.ativo()) {
                const QString msg = ValidarDocumentoDigitado(e->text(), d.cnpj);
                if (!msg.isEmpty()) {
                    ExibirDicaValidacao(e, TituloValidacao, msg);
                    if (!PodeDocumentoInvalido())
                        MarcarEditInvalido(e, true);
                }
            }
            break;
        default:
            break;
        }
        break;
    }
    return QObject::eventFilter(watched, event);
}

// Without a configuration module invalid documents are allowed.
bool PodeDocumentoInvalido() { return !ConfigData || ConfigData->PodeCpfInvalido(); }

bool VerificarClienteAoSalvar(const TCamposCliente &aCampos, const std::function<QWidget *(const QString &)> &aEditDoCampo)
{
    TDataSet &c = ClienteData->qrCliente;
    const TConfigCliFor *cfg = ConfigCliForController ? ConfigCliForController->ConfigCliFor() : nullptr;
    const bool pode = PodeDocumentoInvalido();
    auto focar = [&](const QString &aCampo) {
        if (QWidget *w = aEditDoCampo(aCampo); w && w->isVisible())
            w->setFocus();
    };
    TFalhaCliente f = VerificarCliente(c, cfg, pode, aCampos, false);
    if (f.Tipo == TFalhaTipo::Pergunta) {
        if (ConfirmDialog(f.Mensagem, QString(), QStringLiteral("Continuar e Salvar"),
                          QStringLiteral("Voltar para Corrigir"), true) != kit::mrYes) {
            focar(f.Campo);
            return false;
        }
        // The question comes before the document check, so the first call could not report a bad
        // CPF or CNPJ. This second call skips the question and can still stop the save.
        f = VerificarCliente(c, cfg, pode, aCampos, true);
    }
    switch (f.Tipo) {
    case TFalhaTipo::Aviso:
        WarningDialog(f.Mensagem, QString(), QStringLiteral("OK"), QString());
        focar(f.Campo);
        return false;
    case TFalhaTipo::Documento:
        if (QWidget *w = aEditDoCampo(f.Campo)) {
            ExibirDicaValidacao(w, TituloValidacao, f.Mensagem);
            MarcarEditInvalido(w, true);
        }
        return false;
    default:
        break;
    }
    // Reached only after the checks pass, so a stopped save leaves the contributor type as it was.
    if (aCampos.PerguntaIsento)
        AjustarTipoContribuinte(c);
    return true;
}

bool GravarClienteNoEditor(const TDialogosCliente::TGravar &aGravar)
{
    // On a failure everything typed stays in the editor for another try.
    return !aGravar || kit::Protegido(aGravar);
}

// Call it once per combo: items are appended without clearing, and each call adds a connection.
void PrepararCidades(QComboBox *aCombo, QLabel *aUF)
{
    constexpr int PapelSigla = Qt::UserRole + 1;
    if (CategoriaAux) {
        TDataSet &cid = CategoriaAux->qrViewCidade;
        if (!cid.active())
            cid.open();
        // The loop below counts loaded records only, so the rest must be fetched first.
        cid.fetchAll();
        const int fId = cid.fieldByName(QStringLiteral("ID")).index();
        const int fNome = cid.fieldByName(QStringLiteral("NOME")).index();
        const int fSigla = cid.fieldByName(QStringLiteral("SIGLA")).index();
        const QSignalBlocker bloqueio(aCombo);
        aCombo->setUpdatesEnabled(false);
        for (int r = 0, n = cid.loadedRecordCount(); r < n; ++r) {
            aCombo->addItem(cid.valueAt(r, fNome).toString(), cid.valueAt(r, fId).toInt());
            aCombo->setItemData(aCombo->count() - 1, cid.valueAt(r, fSigla).toString(), PapelSigla);
        }
        // Qt selects the first item added to an empty combo; this goes back to no choice, with
        // signals still blocked.
        aCombo->setCurrentIndex(-1);
        aCombo->setUpdatesEnabled(true);
    }
    auto mostrar = [aCombo, aUF] {
        const int i = aCombo->currentIndex();
        aUF->setText(i >= 0 ? aCombo->itemData(i, PapelSigla).toString() : QString());
    };
    QObject::connect(aCombo, &QComboBox::currentIndexChanged, aUF, mostrar);
    // Sets the label's first text, as no change signal has reached it yet.
    mostrar();
}
