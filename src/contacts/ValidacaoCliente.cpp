/*
 * Checks a payee's row before it is saved, showing nothing and leaving the row as it is, apart
 * from one adjustment of the contributor type kept in its own function. The checks run in a fixed
 * order, required fields, then the contributor question, then the document, and the first failure
 * is returned with its message and column. A question therefore hides a later document failure
 * until the caller checks again with the question answered. The check of a typed text uses the
 * same cleaning and validators on a single edit.
 */
#include "contacts/ValidacaoCliente.h"

#include "app/TConfigCliFor.h"
#include "base/kxFuncAuxUtils.h"
#include "data/DataSet.h"

const QString MsgCpfInvalido = QStringLiteral("CPF inválido");
const QString MsgCnpjInvalido = QStringLiteral("CNPJ inválido");
const QString TituloValidacao = QStringLiteral("Validação");
const QString MsgIsento =
    QStringLiteral("O Cliente é Pessoa Física, tem Inscrição Estadual e o Tipo de Contribuinte está como Isento.\r\n"
                   "Quer continuar assim mesmo?");

namespace {

const TField &campo(const TDataSet &ds, const char *aNome) { return ds.fieldByName(QString::fromLatin1(aNome)); }

bool nulo(const TDataSet &ds, const char *aNome) { return campo(ds, aNome).isNull(); }

// Any TIPO_PESSOA other than 1 is treated as an individual.
bool empresa(const TDataSet &ds) { return campo(ds, "TIPO_PESSOA").asInteger() == 1; }

bool editando(const TDataSet &ds) { return ds.state() == dsEdit || ds.state() == dsInsert; }

// A registration of blanks only counts as none, and a null contributor type is not taken as
// exempt.
bool individuoIsento(const TDataSet &ds)
{
    return !empresa(ds) && !campo(ds, "INSCESTADUAL").asString().trimmed().isEmpty()
        && !nulo(ds, "TIPO_CONTRIBUINTE") && campo(ds, "TIPO_CONTRIBUINTE").asInteger() == 1;
}

} // namespace

TFalhaCliente VerificarCliente(const TDataSet &aCliente, const TConfigCliFor *aConfig, bool aPodeCpfInvalido,
                               const TCamposCliente &aCampos, bool IsentoRespondido)
{
    const TDataSet &c = aCliente;
    if (aCampos.Obrigatorios) {
        if (aCampos.RegraComissao && campo(c, "TEM_COMISSAO").asInteger() == 1 && nulo(c, "REGRA_COM_GID"))
            return {TFalhaTipo::Aviso,
                    QStringLiteral("Como foi marcado que o Colaborador Recebe Comissão é preciso escolher uma Regra "
                                   "para Comissão"),
                    QStringLiteral("REGRA_COM_GID")};
        if (aConfig) {
            struct Regra
            {
                bool ligada;
                bool falha;
                const char *mensagem;
                const char *coluna;
            };
            // falha is computed for each row even when ligada is off, and the order of the rows
            // decides which message comes first. With both telephone and e-mail required and null,
            // only the TELEFONE warning is returned.
            const Regra regras[] = {
                {aConfig->ContatoNotNull(), empresa(c) && nulo(c, "CONTATO"),
                 "É preciso informar um Contato para o Cliente/Fornecedor.", "CONTATO"},
                {aConfig->TelefoneNotNull(), nulo(c, "TELEFONE"),
                 "É preciso informar um Telefone para o Cliente/Fornecedor.", "TELEFONE"},
                {aConfig->EmailNotNull(), nulo(c, "EMAIL"), "É preciso informar um E-mail para o Cliente/Fornecedor.",
                 "EMAIL"},
                {aConfig->PlanContaNotNull(), nulo(c, "PLANCONTA_ID"),
                 "É preciso informar um Plano de Contas sugerido para o Cliente/Fornecedor.", "PLANCONTA_ID"},
                {aConfig->CCustoNotNull() && aCampos.CentroCusto, nulo(c, "CCUSTO_ID"),
                 "É preciso informar um Centro de Custos sugerido para o Cliente/Fornecedor.", "CCUSTO_ID"},
            };
            for (const Regra &r : regras)
                if (r.ligada && r.falha)
                    return {TFalhaTipo::Aviso, QString::fromUtf8(r.mensagem), QString::fromLatin1(r.coluna)};
        }
    }
    if (aCampos.PerguntaIsento && !IsentoRespondido && editando(c) && individuoIsento(c))
        return {TFalhaTipo::Pergunta, MsgIsento, QStringLiteral("INSCESTADUAL")};
    if (!aPodeCpfInvalido && aCampos.Documentos) {
        // SoCPF sends a company to the CPF branch as well. An empty document has no shortcut here
        // and goes to the validator like any other text.
        if (empresa(c) && !aCampos.SoCPF) {
            if (!ValidarCNPJ(LimparDocumento(campo(c, "CNPJ").asString().trimmed())))
                return {TFalhaTipo::Documento, MsgCnpjInvalido, QStringLiteral("CNPJ")};
        } else if (!ValidarCPF(LimparDocumento(campo(c, "CPF").asString().trimmed()))) {
            return {TFalhaTipo::Documento, MsgCpfInvalido, QStringLiteral("CPF")};
        }
    }
    return {};
}

// A null type stays null, and a row outside dsEdit and dsInsert is left alone.
void AjustarTipoContribuinte(TDataSet &aCliente)
{
    TDataSet &c = aCliente;
    if (editando(c) && !empresa(c) && campo(c, "INSCESTADUAL").asString().trimmed().isEmpty()
        && !nulo(c, "TIPO_CONTRIBUINTE") && campo(c, "TIPO_CONTRIBUINTE").asInteger() == 0)
        c.fieldByName(QStringLiteral("TIPO_CONTRIBUINTE")).setAsInteger(1);
}

QString ValidarDocumentoDigitado(const QString &aTexto, bool aCNPJ)
{
    // Cleaning comes before the test for empty, so a text that LimparDocumento reduces to nothing
    // gives no message.
    const QString doc = LimparDocumento(aTexto.trimmed());
    if (doc.isEmpty())
        return QString();
    if (aCNPJ)
        return ValidarCNPJ(doc) ? QString() : MsgCnpjInvalido;
    return ValidarCPF(doc) ? QString() : MsgCpfInvalido;
}
