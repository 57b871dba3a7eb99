#pragma once
// The save checks of the payee editors, as plain functions over the payee's row: the first
// failing check gives its message and the column whose edit takes the focus (or shows the
// hint). The editors show the message, ask the question or show the hint.

#include <QString>

class TConfigCliFor;
class TDataSet;

// What the saving editor shows and checks.
struct TCamposCliente
{
    // The configuration's required fields are checked (the full editor only).
    bool Obrigatorios = false;
    // The document edits are shown (the simple editor in "Simplificada" hides them).
    bool Documentos = true;
    // Only the CPF counts, whatever the person kind (the collaborator editor).
    bool SoCPF = false;
    // Controls this edition hides: a required field behind them is not asked for.
    bool RegraComissao = false;
    bool CentroCusto = false;
    // The contributor-type question is asked (the full editor).
    bool PerguntaIsento = false;
};

enum class TFalhaTipo
{
    Nenhuma,
    // A warning; saving stops.
    Aviso,
    // A question: "Continuar e Salvar" goes on (check again with the question answered).
    Pergunta,
    // The document's hint under its edit; saving stops.
    Documento,
};

struct TFalhaCliente
{
    TFalhaTipo Tipo = TFalhaTipo::Nenhuma;
    QString Mensagem;
    // The column of the edit concerned ("TELEFONE", "CPF", ...).
    QString Campo;
};

extern const QString MsgCpfInvalido;
extern const QString MsgCnpjInvalido;
extern const QString TituloValidacao;
extern const QString MsgIsento;

// aConfig may be null (nothing required). aPodeCpfInvalido: invalid documents are allowed.
TFalhaCliente VerificarCliente(const TDataSet &aCliente, const TConfigCliFor *aConfig, bool aPodeCpfInvalido,
                               const TCamposCliente &aCampos, bool IsentoRespondido = false);
// An individual without state registration whose contributor type is 0 ("Contribuinte")
// becomes 1, while the row is being edited or inserted.
void AjustarTipoContribuinte(TDataSet &aCliente);
// The document message of a text left in a document edit: "" when empty or valid.
QString ValidarDocumentoDigitado(const QString &aTexto, bool aCNPJ);
