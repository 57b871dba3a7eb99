/*
 * Describes how rows of the old tables become rows of today's. A TRel class gives the map from
 * source to target columns, the target table's name, and the defaults and fix-ups the target
 * needs. The TRels lists then work on a table as a whole: their Order puts parents before children
 * or translates codes that need several columns. Fix-ups look fields up by target name, so they
 * count on the mapping having been applied. RegistrarClassesRelacao makes the classes available by
 * name.
 */
#include "data/Relations.Classes.h"

#include <QSet>
#include <functional>

namespace {

using FT = TFieldType;

// The key column, shared by the parent lookup, the two created root accounts and the renumbered
// history rows.
const QString kId = QStringLiteral("ID");

// Shorthand for an integer default given through AdicionarPadrao. Fix-ups that must set a value
// outright call DefinirValor instead, so the two are not interchangeable.
void inteiro(TRelation &r, const char *aNome, int aValor)
{
    r.AdicionarPadrao(QString::fromLatin1(aNome), FT::ftInteger, aValor);
}

// The same route as inteiro, with the field typed ftSmallint.
void pequeno(TRelation &r, const char *aNome, int aValor)
{
    r.AdicionarPadrao(QString::fromLatin1(aNome), FT::ftSmallint, aValor);
}

// Places every row after its parent (the row of the list whose ID is its parent column),
// parents first by the same rule; a chain that comes back to a row being placed stops there.
std::vector<std::unique_ptr<TRelation>> PaisAntesDosFilhos(std::vector<std::unique_ptr<TRelation>> aLinhas,
                                                           std::vector<std::unique_ptr<TRelation>> aInicio,
                                                           const QString &aColunaPai)
{
    // Indexed up front so a parent is found wherever it stands in the list. A row with a missing
    // or null ID cannot be found as a parent, and when an ID repeats the first row keeps it.
    QHash<qint64, int> porId;
    for (int i = 0; i < int(aLinhas.size()); ++i) {
        const TFieldValue *id = aLinhas[i]->FindField(kId);
        if (id && !id->IsNull() && !porId.contains(id->AsInteger()))
            porId.insert(id->AsInteger(), i);
    }
    // The rows of aInicio go out first, in the order given. They are not in porId, so a child of
    // one of them is treated as having no parent in the list and simply takes its turn, which is
    // already after it.
    std::vector<std::unique_ptr<TRelation>> out = std::move(aInicio);
    std::vector<char> estado(aLinhas.size(), 0);  // 0 waiting, 1 being placed, 2 placed
    std::function<void(int)> colocar = [&](int i) {
        if (estado[i] != 0)
            return;
        // Marked before going up to the parent; otherwise a loop would recurse without end. With A
        // under B and B under A, placing A calls B, B finds A already marked and is placed first,
        // then A follows.
        estado[i] = 1;
        const TFieldValue *pai = aLinhas[i]->FindField(aColunaPai);
        if (pai && pai->AsInteger() > 0) {
            const auto it = porId.constFind(pai->AsInteger());
            if (it != porId.constEnd() && *it != i)
                colocar(*it);
        }
        estado[i] = 2;
        // The pointer in aLinhas is empty from here on. State 2 makes later calls for this row
        // return before they touch it, and puts the row in the result exactly once.
        out.push_back(std::move(aLinhas[i]));
    };
    // Table order is kept except where a parent has to move up: IDs 5 (under 9), 7 and 9 come out
    // as 9, 5, 7.
    for (int i = 0; i < int(aLinhas.size()); ++i)
        colocar(i);
    return out;
}

} // namespace

// Shifts codes 0 to 11 to the ids 1 to 12. Anything else, such as -1 or 12, gives a null QVariant,
// so the column is stored empty instead of pointing at a wrong id.
QVariant FrequenciaIdDoCodigo(qint64 aCodigo)
{
    if (aCodigo >= 0 && aCodigo <= 11)
        return int(aCodigo + 1);
    return QVariant();
}

// --- the plain catalogues ---------------------------------------------------------------------

#define TALVORO_CATALOGO(Classe, Tabela)                                                 \
    Classe::Classe(fb::Database *AnIBDatabase, fb::Transaction *AnIBTransaction)         \
        : TRelation(AnIBDatabase, AnIBTransaction)                                       \
    {                                                                                    \
        Mapear({{"DESCRICAO", "DESCRICAO"}});                                            \
    }                                                                                    \
    QString Classe::NomeTabela() const { return QStringLiteral(Tabela); }                \
    void Classe::AdicionarPadroes() { TRelation::AdicionarPadroes(); }

// Six tables that differ only in name: the macro maps DESCRICAO to itself and adds nothing to the
// base defaults. A catalogue with further columns needs a class written out like the ones below.
TALVORO_CATALOGO(TRelPontencial, "POTENCIAL")
TALVORO_CATALOGO(TRelCatCliente, "CATEGORIA_CLI")
TALVORO_CATALOGO(TRelCargo, "CARGO")
TALVORO_CATALOGO(TRelTipoConta, "TIPOCONTA")
TALVORO_CATALOGO(TRelTipoDoc, "TIPODOCUMENTO")
TALVORO_CATALOGO(TRelTipoPagamento, "TIPOPAGAMENTO")

#undef TALVORO_CATALOGO

#define TALVORO_INICIO(Classe) \
    Classe::Classe(fb::Database *AnIBDatabase, fb::Transaction *AnIBTransaction) : TRelation(AnIBDatabase, AnIBTransaction)

TALVORO_INICIO(TRelEstado)
{
    // In these pairs the source column comes first and the target second: COD_IBGE is read and
    // CODIGO_IBGE is written.
    Mapear({{"SIGLA", "SIGLA"}, {"NOME", "NOME"}, {"COD_IBGE", "CODIGO_IBGE"}});
}
QString TRelEstado::NomeTabela() const { return QStringLiteral("ESTADO"); }
void TRelEstado::AdicionarPadroes() { TRelation::AdicionarPadroes(); }

TALVORO_INICIO(TRelCidade)
{
    Mapear({{"NOME", "NOME"}, {"COD_IBGE", "CODIGO_IBGE"}, {"ID_ESTADO", "ESTADO_ID"}});
}
QString TRelCidade::NomeTabela() const { return QStringLiteral("CIDADE"); }
void TRelCidade::AdicionarPadroes() { TRelation::AdicionarPadroes(); }

TALVORO_INICIO(TRelMoeda)
{
    Mapear({{"NOME", "NOME"}, {"SIGLA", "SIGLA"}, {"COTACAO", "COTACAO"}, {"DATA_COTACAO", "DATA_COTACAO"},
            {"EXTENSO", "EXTENSO"}, {"EXTENSOPLURAL", "EXTENSOPLURAL"}});
}
QString TRelMoeda::NomeTabela() const { return QStringLiteral("MOEDA"); }
void TRelMoeda::AdicionarPadroes()
{
    TRelation::AdicionarPadroes();
    // A quote of 1 is neutral: multiplying an amount by it changes nothing.
    AdicionarPadrao(QStringLiteral("COTACAO"), FT::ftCurrency, 1.0);
}

TALVORO_INICIO(TRelFaturaConta)
{
    Mapear({{"ID_CONTA", "CONTA_ID"}, {"SITUACAO", "SITUACAO"}, {"VENCIMENTO", "VENCIMENTO"}});
}
QString TRelFaturaConta::NomeTabela() const { return QStringLiteral("FATURA_CONTA"); }
void TRelFaturaConta::AdicionarPadroes()
{
    TRelation::AdicionarPadroes();
    // SITUACAO is NOT NULL today; an open invoice until the fix-ups say otherwise.
    pequeno(*this, "SITUACAO", 0);
}

TALVORO_INICIO(TRelCCusto)
{
    // ID_OWNER is the link to the parent centre. It becomes CCUSTO_ID, the column
    // TRelsCCusto::Order sorts by.
    Mapear({{"ID_OWNER", "CCUSTO_ID"}, {"NOME", "CCUSTO"}, {"INATIVO", "INATIVO"}});
}
QString TRelCCusto::NomeTabela() const { return QStringLiteral("CENTRO_CUSTO"); }
void TRelCCusto::AdicionarPadroes()
{
    TRelation::AdicionarPadroes();
    inteiro(*this, "INATIVO", 0);
}

TALVORO_INICIO(TRelPlanConta)
{
    Mapear({{"NOME", "PLANCONTA"}, {"TIPO", "TIPO"}, {"INATIVO", "INATIVO"}, {"ID_OWNER", "PLANCONTA_ID"}});
}
QString TRelPlanConta::NomeTabela() const { return QStringLiteral("PLAN_CONTA"); }
void TRelPlanConta::AdicionarPadroes()
{
    TRelation::AdicionarPadroes();
    // 2 marks an ordinary account; the two roots that TRelsPlanConta::Order creates carry 1.
    pequeno(*this, "ROOT", 2);
    pequeno(*this, "INATIVO", 0);
}

TALVORO_INICIO(TRelLancamentoDiv)
{
    Mapear({{"ID_PLANCONTA", "PLANCONTA_ID"}, {"ID_MOVCONTA", "LANCAMENTO_ID"}, {"ID_CCUSTO", "CCUSTO_ID"},
            {"HISTORICO", "DESCRICAO"}, {"VALOR", "VALOR"}, {"CREATEAT", "CRIADO"}, {"UPDATEAT", "ATUALIZADO"}});
}
QString TRelLancamentoDiv::NomeTabela() const { return QStringLiteral("LANCAMENTOS_DIV"); }
void TRelLancamentoDiv::AdicionarPadroes() { TRelation::AdicionarPadroes(); }

TALVORO_INICIO(TRelProgramacaoDiv)
{
    // ID_CRECEBER and ID_CPAGAR both lead to PROGRAMACAO_ID, so split lines that carried either
    // link end up in one table with a single link column.
    Mapear({{"ID_CRECEBER", "PROGRAMACAO_ID"}, {"ID_CPAGAR", "PROGRAMACAO_ID"}, {"ID_PLANCONTA", "PLANCONTA_ID"},
            {"ID_CCUSTO", "CCUSTO_ID"}, {"HISTORICO", "DESCRICAO"}, {"VALOR", "VALOR"}, {"CREATEAT", "CRIADO"},
            {"UPDATEAT", "ATUALIZADO"}});
}
QString TRelProgramacaoDiv::NomeTabela() const { return QStringLiteral("PROGRAMACAO_DIV"); }
void TRelProgramacaoDiv::AdicionarPadroes() { TRelation::AdicionarPadroes(); }

TALVORO_INICIO(TRelConta)
{
    Mapear({{"NOME", "NOME"}, {"NUMERO", "NUM_CONTA"}, {"AGENCIA", "NUM_AGENCIA"}, {"AGENCIA_DIG", "DIG_NUM_AGENCIA"},
            {"ID_TIPOCONTA", "TIPOCONTA_ID"}, {"INCPREVISAOFIN", "SHOW_PROJ_PROG"},
            {"MOSTRAR_PAGINICIAL", "SHOW_RES_FIN"}, {"DIA_VENCIMENTO", "DIA_VENCIMENTO"},
            {"MELHOR_DIA_COMPRA", "MELHOR_DIA_COMPRA"}, {"LIMITE", "LIMITE"}, {"INATIVO", "INATIVO"}});
}
QString TRelConta::NomeTabela() const { return QStringLiteral("CONTA"); }
void TRelConta::AdicionarPadroes()
{
    TRelation::AdicionarPadroes();
    // MOEDA_ID has no source column in the map, so the default points it at currency 1. INATIVO,
    // SHOW_PROJ_PROG and SHOW_RES_FIN, in contrast, are also mapped from the source.
    inteiro(*this, "MOEDA_ID", 1);
    inteiro(*this, "SHOW_LISTAS", 1);
    inteiro(*this, "INATIVO", 0);
    inteiro(*this, "SHOW_PROJ_PROG", 1);
    inteiro(*this, "SHOW_RES_FIN", 1);
    inteiro(*this, "ASSOCIAR_FAT_AUTO", 0);
    inteiro(*this, "EMITE_BOLETO", 0);
    inteiro(*this, "SOMA_SALDO", 1);
}

TALVORO_INICIO(TRelEmpresa)
{
    Mapear({{"NOMEFANTASIA", "NOME"}, {"RAZAOSOCIAL", "RAZAO_SOCIAL"}, {"IESTADUAL", "INSCESTADUAL"},
            {"CNPJ", "CNPJ"}, {"WEB", "WEB"}, {"OBSERVACOES", "OBSERVACOES"}, {"FONE1", "TELEFONE"},
            {"FONE2", "TELEFONE_OUTRO"}, {"EMAIL1", "EMAIL"}, {"CELULAR", "CELULAR"}, {"CEP1", "CEP"},
            {"ENDERECO1", "ENDERECO"}, {"NUMERO1", "ENDERECO_NUM"}, {"COMPLEMENTO1", "ENDERECO_COMP"},
            {"BAIRRO1", "BAIRRO"}, {"RESPONSAVEL", "CONTATO"}});
}
QString TRelEmpresa::NomeTabela() const { return QStringLiteral("EMPRESA"); }
void TRelEmpresa::AdicionarPadroes()
{
    TRelation::AdicionarPadroes();
    pequeno(*this, "SEXO", 0);
    pequeno(*this, "OPCAOSIMPLES", 0);
}

TALVORO_INICIO(TRelCliente)
{
    Mapear({{"TIPO", "TIPO_CLIENTE"}, {"PESSOA", "TIPO_PESSOA"}, {"NOMEFANTASIA", "NOME"},
            {"RAZAOSOCIAL", "RAZAO_SOCIAL"}, {"INATIVO", "INATIVO"}, {"ESTADO_CIVIL", "ESTADO_CIVIL"}, {"CPF", "CPF"},
            {"CNPJ", "CNPJ"}, {"NASCIMENTO", "NASCIMENTO"}, {"ADMISSAO", "ADMISSAO"}, {"CONJUGE", "CONJUGE"},
            {"BAIRRO1", "BAIRRO"}, {"EMAIL1", "EMAIL"}, {"CELULAR", "CELULAR"}, {"ENDERECO1", "ENDERECO"},
            {"NUMERO1", "ENDERECO_NUM"}, {"COMPLEMENTO1", "ENDERECO_COMP"}, {"CEP1", "CEP"}, {"FONE1", "TELEFONE"},
            {"FONE2", "TELEFONE_OUTRO"}, {"WEB", "WEB"}, {"ID_MUNICIPIO1", "CIDADE_ID"},
            {"OBSERVACOES", "OBSERVACOES"}, {"ID_CATEGORIA", "CATEGORIA_ID"}, {"ID_POTENCIAL", "POTENCIAL_ID"}});
}
QString TRelCliente::NomeTabela() const { return QStringLiteral("CLIENTE"); }
void TRelCliente::AdicionarPadroes()
{
    TRelation::AdicionarPadroes();
    pequeno(*this, "SEXO", 0);
    pequeno(*this, "ENVIA_MAIL", 0);
    // Marks the row as coming from the import; TRelLancamento sets the same column.
    pequeno(*this, "IMPORTADO", 1);
    // The old PESSOA 0 is today's TIPO_PESSOA 1 and the other way round.
    if (TFieldValue *p = FindField(QStringLiteral("TIPO_PESSOA"))) {
        // The old value is read before it is overwritten. A null counts as not 0 and so becomes 0.
        // The swap must run once per row: a second pass would turn a fresh 1 back into 0.
        const bool era0 = !p->IsNull() && p->AsInteger() == 0;
        p->FieldType = FT::ftSmallint;
        p->Value = era0 ? 1 : 0;
    }
    pequeno(*this, "ESTADO_CIVIL", 0);
}

TALVORO_INICIO(TRelLancamento)
{
    // Link names do not mean the same in all source tables: ID_ORIGEM becomes FATURA_ID here, but
    // PROGRAMACAO_ID in TRelProgramacao. Copying pairs from one map to another is therefore risky.
    Mapear({{"ID_CONTA", "CONTA_ID"}, {"TIPO", "TIPO"}, {"HISTORICO", "DESCRICAO"}, {"ID_PLANCONTA", "PLANCONTA_ID"},
            {"STATUS", "STATUS"}, {"DATA", "DATA"}, {"VALOR", "VALOR"}, {"ID_CLIENTE", "CLIENTE_ID"},
            {"NUMERO", "NUMERO"}, {"OBSERVACOES", "OBSERVACOES"}, {"COMPETENCIA", "COMPETENCIA"},
            {"ID_CCUSTO", "CCUSTO_ID"}, {"ID_CONTA_FROM", "CONTA_TRANSF_ID"}, {"ID_MOVCONTA", "LANCAMENTO_ID"},
            {"COTACAO", "COTACAO"}, {"ID_ORIGEM", "FATURA_ID"}});
}
QString TRelLancamento::NomeTabela() const { return QStringLiteral("LANCAMENTOS"); }
void TRelLancamento::AdicionarPadroes()
{
    TRelation::AdicionarPadroes();
    inteiro(*this, "IMPORTADO", 1);
    inteiro(*this, "TEM_DIVIDIDO", 0);
    if (const TFieldValue *tipo = FindField(QStringLiteral("TIPO"))) {
        // A TIPO above 1 stands for a transfer, which today has a column of its own. The column is
        // created with 0 when absent, and only a transfer overwrites it, so a value already there
        // survives for other types.
        const bool transferencia = tipo->AsInteger() > 1;
        if (!FindField(QStringLiteral("TRANSFERENCIA")))
            DefinirValor(QStringLiteral("TRANSFERENCIA"), FT::ftInteger, 0);
        if (transferencia)
            DefinirValor(QStringLiteral("TRANSFERENCIA"), FT::ftInteger, 1);
    }
    // A link of 0 means no invoice, and today that is a null.
    if (TFieldValue *fatura = FindField(QStringLiteral("FATURA_ID")); fatura && !fatura->IsNull() && fatura->AsInteger() == 0)
        fatura->Value = QVariant();
    // Fills a quote that is present but null with the neutral 1. The type is set along with the
    // value so that the field is not left with a type that does not match a double.
    if (TFieldValue *cotacao = FindField(QStringLiteral("COTACAO")); cotacao && cotacao->IsNull()) {
        cotacao->FieldType = FT::ftFloat;
        cotacao->Value = 1.0;
    }
    // Kept as the last step, since a row without STATUS returns from inside it; a fix-up added
    // after this block would be skipped for such rows.
    TFieldValue *status = FindField(QStringLiteral("STATUS"));
    if (!status) {
        // Both columns are NOT NULL today.
        DefinirValor(QStringLiteral("STATUS"), FT::ftInteger, 0);
        DefinirValor(QStringLiteral("RECONCILIADO"), FT::ftInteger, 0);
        return;
    }
    int novo = 0;
    int reconciliado = 0;
    // The old code holds two facts. The tens give the new status, one lower (10 to 0, 20 to 1, 30
    // to 2), and a final 1 or 3 means reconciled: 23 becomes STATUS 1 with RECONCILIADO 1. Codes
    // not listed fall to 0 and 0. As with TIPO_PESSOA, the result is not a valid input, so this
    // must not run twice on a row.
    switch (status->AsInteger()) {
    case 10: break;
    case 11: case 13: reconciliado = 1; break;
    case 20: novo = 1; break;
    case 21: case 23: novo = 1; reconciliado = 1; break;
    case 30: novo = 2; break;
    case 31: case 33: novo = 2; reconciliado = 1; break;
    default: break;
    }
    DefinirValor(QStringLiteral("STATUS"), FT::ftInteger, novo);
    DefinirValor(QStringLiteral("RECONCILIADO"), FT::ftInteger, reconciliado);
}

TALVORO_INICIO(TRelProgramacao)
{
    Mapear({{"ID_CLIENTE", "CLIENTE_ID"}, {"ID_PLANCONTA", "PLANCONTA_ID"}, {"ID_CCUSTO", "CCUSTO_ID"},
            {"ID_TIPODOC", "TIPODOC_ID"}, {"ID_CONTA", "CONTA_ID"}, {"HISTORICO", "DESCRICAO"}, {"NUMERO", "NUMERO"},
            {"NUMDOC", "NUMERODOC"}, {"VENCIMENTO", "VENCIMENTO"}, {"COMPETENCIA", "COMPETENCIA"},
            {"VALOR", "VALOR"}, {"OBSERVACOES", "OBSERVACOES"}, {"STATUS", "STATUS"},
            {"ID_ORIGEM", "PROGRAMACAO_ID"}, {"PARCELA", "NUM_PARCELA"}, {"JUROS", "JUROS"}, {"MULTA", "MULTA"},
            {"TIPOJUROS", "CALC_JUROS"}});
    // Both columns keep their source names because they are only raw material:
    // TRelsProgramacao::Order reads them to derive FREQUENCIA_ID, TEM_PARCELA and PARCELA.
    RelFields.insert(QStringLiteral("FREQUENCIA"), QStringLiteral("FREQUENCIA"));
    RelFields.insert(QStringLiteral("TIPOORIGEM"), QStringLiteral("TIPOORIGEM"));
}
QString TRelProgramacao::NomeTabela() const { return QStringLiteral("PROGRAMACAO"); }
void TRelProgramacao::AdicionarPadroes()
{
    TRelation::AdicionarPadroes();
    // Not the source's PARCELA, which the map sends to NUM_PARCELA. This is today's column of that
    // name, which TRelsProgramacao::Order sets to 1 when TIPOORIGEM is 2.
    inteiro(*this, "PARCELA", 0);
    inteiro(*this, "TEM_DIVIDIDO", 0);
    inteiro(*this, "CONGELAR_BAIXA_AUTO", 0);
}

TALVORO_INICIO(TRelTrasferencia)
{
    // A transfer has two accounts: ID_CONTA is the one it leaves and ID_CONTA_TO the one it
    // reaches.
    Mapear({{"HISTORICO", "DESCRICAO"}, {"STATUS", "STATUS"}, {"VENCIMENTO", "VENCIMENTO"}, {"VALOR", "VALOR"},
            {"ID_CONTA", "CONTA_DE_ID"}, {"ID_CONTA_TO", "CONTA_PARA_ID"}});
    // Kept under its own name for TRelsTransferencia::Order, which turns it into FREQUENCIA_ID.
    RelFields.insert(QStringLiteral("FREQUENCIA"), QStringLiteral("FREQUENCIA"));
}
QString TRelTrasferencia::NomeTabela() const { return QStringLiteral("TRANSFERENCIA"); }
void TRelTrasferencia::AdicionarPadroes()
{
    TRelation::AdicionarPadroes();
    inteiro(*this, "PARCELA", 0);
    inteiro(*this, "TEM_PARCELA", 0);
    inteiro(*this, "CONGELAR_BAIXA_AUTO", 0);
}

TALVORO_INICIO(TRelHistoricoProg)
{
    // The source's VALOR is the amount paid and goes to VALOR_PAGO, while VALORORIGINAL keeps the
    // amount that was due.
    Mapear({{"ID_MOVCONTA", "LANCAMENTO_ID"}, {"VENCIMENTO", "VENCIMENTO"}, {"VALORORIGINAL", "VALOR_ORIGINAL"},
            {"VALOR", "VALOR_PAGO"}, {"OBSERVACOES", "NOTAS"}, {"JUROS", "JUROS"}, {"MULTA", "MULTA"},
            {"DESCONTO", "DESCONTO"}, {"ID_TIPOPGTO", "TIPOPGTO_ID"}});
}
QString TRelHistoricoProg::NomeTabela() const { return QStringLiteral("HISTORICO_PROG"); }
void TRelHistoricoProg::AdicionarPadroes()
{
    TRelation::AdicionarPadroes();
    // The two old tables numbered their rows apart: every row gets an id of today's file.
    DefinirValor(kId, FT::ftInteger, NovoId());
}

#undef TALVORO_INICIO

// --- the row lists ---------------------------------------------------------------------------

void TRelsPlanConta::Order()
{
    // The created roots borrow the connection of the first row. An empty list leaves both pointers
    // null, and the two roots are still produced.
    fb::Database *db = Relations.empty() ? nullptr : Relations.front()->FIBDatabase;
    fb::Transaction *tr = Relations.empty() ? nullptr : Relations.front()->FIBTransaction;
    std::vector<std::unique_ptr<TRelation>> raizes;
    // Builds an account that has no source row, so its columns are set by hand under their target
    // names, with none of the defaults of AdicionarPadroes. A column added there may be needed
    // here too.
    const auto raiz = [&](int aId, int aTipo, const char *aNome) {
        auto r = std::make_unique<TRelPlanConta>(db, tr);
        r->DefinirValor(kId, FT::ftInteger, aId);
        r->DefinirValor(QStringLiteral("TIPO"), FT::ftInteger, aTipo);
        r->DefinirValor(QStringLiteral("PLANCONTA"), FT::ftString, QString::fromLatin1(aNome));
        r->DefinirValor(QStringLiteral("ROOT"), FT::ftInteger, 1);
        // A root has an explicit null parent.
        r->DefinirValor(QStringLiteral("PLANCONTA_ID"), FT::ftInteger, QVariant());
        r->DefinirValor(QStringLiteral("INATIVO"), FT::ftInteger, 0);
        raizes.push_back(std::move(r));
    };
    raiz(1, 0, "Receita");
    raiz(2, 1, "Despesa");
    // Top-level accounts hang from the root of their kind, in table order.
    std::vector<std::unique_ptr<TRelation>> topo;
    std::vector<std::unique_ptr<TRelation>> resto;
    for (auto &r : Relations) {
        const TFieldValue *pai = r->FindField(QStringLiteral("PLANCONTA_ID"));
        if (!pai || pai->IsNull() || pai->AsInteger() == 0) {
            const TFieldValue *tipo = r->FindField(QStringLiteral("TIPO"));
            // Kind 0 goes under root 1 (Receita); other kinds, and rows without TIPO, go under
            // root 2 (Despesa).
            r->DefinirValor(QStringLiteral("PLANCONTA_ID"), FT::ftInteger, tipo && tipo->AsInteger() == 0 ? 1 : 2);
            topo.push_back(std::move(r));
        } else {
            resto.push_back(std::move(r));
        }
    }
    // The result starts with the roots, then the top-level accounts. Only the deeper accounts need
    // sorting, and a parent found among the first two groups is already ahead of them.
    for (auto &r : topo)
        raizes.push_back(std::move(r));
    Relations = PaisAntesDosFilhos(std::move(resto), std::move(raizes), QStringLiteral("PLANCONTA_ID"));
}

void TRelsCCusto::Order()
{
    std::vector<std::unique_ptr<TRelation>> topo;
    std::vector<std::unique_ptr<TRelation>> filhos;
    for (auto &r : Relations) {
        const TFieldValue *pai = r->FindField(QStringLiteral("CCUSTO_ID"));
        // A row without the column counts as top-level, the same as a parent of 0.
        const qint64 p = pai ? pai->AsInteger() : 0;
        if (p == 0)
            topo.push_back(std::move(r));
        else if (p > 0)
            filhos.push_back(std::move(r));
        // a negative parent marked a centre the old program did not keep
    }
    // The assignment also destroys the rows that went into neither list, which is how those with a
    // negative parent are dropped.
    Relations = PaisAntesDosFilhos(std::move(filhos), std::move(topo), QStringLiteral("CCUSTO_ID"));
}

void TRelsProgramacao::Order()
{
    for (auto &r : Relations) {
        if (const TFieldValue *freq = r->FindField(QStringLiteral("FREQUENCIA"))) {
            if (freq->IsNull())
                continue;
            r->DefinirValor(QStringLiteral("FREQUENCIA_ID"), FT::ftInteger, FrequenciaIdDoCodigo(freq->AsInteger()));
        }
        // The old codes 3 and 9 merge into 1; other codes pass unchanged.
        if (TFieldValue *status = r->FindField(QStringLiteral("STATUS")); status && !status->IsNull()) {
            const qint64 s = status->AsInteger();
            if (s == 3 || s == 9)
                status->Value = 1;
        }
        if (const TFieldValue *origem = r->FindField(QStringLiteral("TIPOORIGEM")); origem && !origem->IsNull()) {
            const qint64 o = origem->AsInteger();
            // 0 and 2 give no installments, 1 gives installments, and an unknown origin gives null
            // instead of a guess. Origin 2 differs from 0 through PARCELA: for 2 the row ends with
            // TEM_PARCELA 0 and PARCELA 1.
            const QVariant temParcela = o == 0 || o == 2 ? QVariant(0) : o == 1 ? QVariant(1) : QVariant();
            r->DefinirValor(QStringLiteral("TEM_PARCELA"), FT::ftInteger, temParcela);
            if (!r->FindField(QStringLiteral("PARCELA")))
                r->DefinirValor(QStringLiteral("PARCELA"), FT::ftInteger, 0);
            if (o == 2)
                r->DefinirValor(QStringLiteral("PARCELA"), FT::ftInteger, 1);
        }
    }
}

// Only the frequency needs translating here; a row with no frequency gets no FREQUENCIA_ID from
// this method. The order of the rows stays as it was.
void TRelsTransferencia::Order()
{
    for (auto &r : Relations) {
        const TFieldValue *freq = r->FindField(QStringLiteral("FREQUENCIA"));
        if (freq && !freq->IsNull())
            r->DefinirValor(QStringLiteral("FREQUENCIA_ID"), FT::ftInteger, FrequenciaIdDoCodigo(freq->AsInteger()));
    }
}

// --- registration ------------------------------------------------------------------------------

namespace {

// Registers a factory, not an object: rows are built later with the connection given at that time.
// The unique_ptr is spelled out with the base type so that the lambda returns a base pointer,
// which make_unique<T> would not.
template <typename T>
void registrarRelacao(const char *aNome)
{
    RegistroRelacoes::RegistrarRelacao(QString::fromLatin1(aNome), [](fb::Database *db, fb::Transaction *tr) {
        return std::unique_ptr<TRelation>(new T(db, tr));
    });
}

// The same for the row lists, which take no connection when created.
template <typename T>
void registrarRelacoes(const char *aNome)
{
    RegistroRelacoes::RegistrarRelacoes(QString::fromLatin1(aNome), [] { return std::unique_ptr<TRelations>(new T); });
}

} // namespace

// Nothing here registers itself at start-up, so this has to run before a class is asked for by
// name. A new class needs its own line below, or it stays unknown to the registry.
void RegistrarClassesRelacao()
{
// The name is made from the class itself, so the two cannot drift apart. Renaming a class
// therefore changes the name it is looked up by.
#define TALVORO_REG(Classe) registrarRelacao<Classe>(#Classe)
    TALVORO_REG(TRelPontencial);
    TALVORO_REG(TRelCatCliente);
    TALVORO_REG(TRelCargo);
    TALVORO_REG(TRelTipoConta);
    TALVORO_REG(TRelTipoDoc);
    TALVORO_REG(TRelTipoPagamento);
    TALVORO_REG(TRelEstado);
    TALVORO_REG(TRelCidade);
    TALVORO_REG(TRelMoeda);
    TALVORO_REG(TRelFaturaConta);
    TALVORO_REG(TRelCCusto);
    TALVORO_REG(TRelPlanConta);
    TALVORO_REG(TRelLancamentoDiv);
    TALVORO_REG(TRelProgramacaoDiv);
    TALVORO_REG(TRelConta);
    TALVORO_REG(TRelEmpresa);
    TALVORO_REG(TRelCliente);
    TALVORO_REG(TRelLancamento);
    TALVORO_REG(TRelProgramacao);
    TALVORO_REG(TRelTrasferencia);
    TALVORO_REG(TRelHistoricoProg);
#undef TALVORO_REG
    // The plain list is registered as well, for tables that need no Order of their own.
    registrarRelacoes<TRelations>("TRelations");
    registrarRelacoes<TRelsPlanConta>("TRelsPlanConta");
    registrarRelacoes<TRelsCCusto>("TRelsCCusto");
    registrarRelacoes<TRelsProgramacao>("TRelsProgramacao");
    registrarRelacoes<TRelsTransferencia>("TRelsTransferencia");
}
