// The CSV imports of lists: payees, the chart of accounts and scheduled items. Each file
// is read whole first (a cell that does not convert refuses it), checked, and its rows
// written in one database transaction. Names the rows refer to (client categories, chart
// entries, cost centres, payees, accounts) are found or created before that, each at once,
// as the statement import does: a refused or failed import leaves them for a retry to find.

#include "import/TImportacaoData.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TCategoriaData.h"
#include "accounts/TContaData.h"
#include "base/kxFuncAuxUtils.h"
#include "contacts/TClienteData.h"
#include "data/DB.Utils.h"
#include "data/TConnection.h"
#include "data/THIBQuery.h"
#include "data/TextFile.h"
#include "data/TransacaoUnica.h"
#include "data/fb/FbError.h"
#include "import/TImportacaoCSV.h"
#include "schedules/TProgramacaoData.h"

#include <QHash>
#include <vector>

namespace {

// Turns a chosen CSV file into database rows for three kinds of list, each with a reader whose
// fixed field names the writing code then asks for. An import has LerLista fill the reader's
// dataset, walks that dataset to check it and to resolve names into ids, and posts rows through
// the modules' own datasets inside a TransacaoUnica that counts only once Confirmar is reached.
// When something throws, pending edits are dropped and FalhaLista ends the reader and shows the
// message. The datasets belong to the modules and outlive the import, so the error paths must not
// leave half-made rows in them.
const QString MsgSemTipo = QStringLiteral(
    "O arquivo informado não possui a informação do tipo do agendamento. (Receita ou Despesa)");
const QString MsgTipoInvalido = QStringLiteral("Linha %1: tipo do agendamento inválido. (Receita ou Despesa)");
const QString MsgPaiAusente = QStringLiteral("Linha %1: a categoria pai %2 não está no arquivo.");
const QString MsgConcluida = QStringLiteral("Importação concluída.");
// A PCONTA or CCusto cell holding exactly this text is not a name to look up: the row is treated
// as if the cell were empty, and no chart entry or cost centre of that name is created.
const QString Parcelado = QStringLiteral("(Parcelado)");

// The first payee with one of the row's documents; the condition lists bound parameters only.
const QString SqlClientePorDocumento = QStringLiteral("select first 1 ID from CLIENTE where %1 order by ID");

QStringList Textos(std::initializer_list<const char *> aTextos)
{
    // The literals hold accented titles such as "Razão Social", so they are read as UTF-8; as
    // Latin-1 the "ã" would become two characters and the title would not match a header.
    QStringList l;
    for (const char *t : aTextos)
        l << QString::fromUtf8(t);
    return l;
}

TEscolhaArquivo EscolhaCSV(const QString &aTitulo)
{
    // Starts from the choice the statement import offers and replaces only what differs for CSV.
    // The first entry of Tipos is overwritten, so EscolhaExtrato has to return at least one; the
    // entries after it stay.
    TEscolhaArquivo e = TImportacaoData::EscolhaExtrato();
    e.Titulo = aTitulo;
    e.ExtensaoPadrao = QStringLiteral("*.csv");
    e.Tipos.first() = {QStringLiteral("Arquivo CSV"), QStringLiteral("*.csv")};
    return e;
}

// TIPOPESSOA: a person for these words, letter case and accents aside; anything else a company.
bool EhPessoaFisica(const QString &aTexto)
{
    // Runs of spaces are collapsed as well, so "  PESSOA   Física " is compared as "pessoa fisica"
    // and matches. An empty cell matches none of the words and therefore counts as a company.
    const QString t = RemoverAcentos(aTexto).simplified().toLower();
    return t == u"pessoa fisica" || t == u"fisica" || t == u"f" || t == u"pf" || t == u"0";
}

QString TextoErro(const std::exception &e)
{
    // The two exception types that carry their own QString are tried first and everything else
    // goes to fb::errorText. Another type with a message of its own needs its branch above that
    // last line.
    if (const auto *i = dynamic_cast<const EImportacao *>(&e))
        return i->message();
    if (const auto *t = dynamic_cast<const TextFile::Error *>(&e))
        return t->message();
    return fb::errorText(e);
}

void Descartar(TDataSet &ds)
{
    // A closed dataset is left alone, so this can be called before the first use as well as after
    // a failure. The row still being edited is cancelled first, then the posted changes that were
    // not written, and only then is the dataset closed.
    if (!ds.active())
        return;
    if (ds.state() == dsEdit || ds.state() == dsInsert)
        ds.cancel();
    ds.cancelUpdates();
    ds.close();
}

QString Celula(const TDataSet &ds, const char *aColuna)
{
    // Trimmed, so a cell of blanks passes the isEmpty tests of the callers as empty.
    return ds.fieldByName(QString::fromLatin1(aColuna)).asString().trimmed();
}

// The cell into the column; an empty cell empties it.
void Copiar(TField &aCampo, const QString &aTexto)
{
    if (aTexto.isEmpty())
        aCampo.clear();
    else
        AtribuirTextoLimitado(aCampo, aTexto);
}

} // namespace

// ---- Readers -----------------------------------------------------------------------------

TImportacaoCSV *TImportacaoData::NovoLeitorClientesCSV(QObject *owner)
{
    // The first argument of each Add is the field name that GravarClienteCSV reads through Celula
    // and tem, and the list holds the header titles accepted for it. The names are not uniform in
    // case ("Bairro", "cidade", "telefone_outro"), and the list lookup in tem compares case, so
    // both places must spell them alike.
    auto *r = new TImportacaoCSV(owner);
    TImportacaoColumns &c = r->ImportacaoColumns;
    c.Add(QStringLiteral("TIPOPESSOA"), ftString, 20, Textos({"TIPOPESSOA", "TIPO"}));
    c.Add(QStringLiteral("NOME"), ftString, 100, Textos({"NOME", "NOMEFANTASIA", "CLIENTE", "FANTASIA"}));
    c.Add(QStringLiteral("RAZAOSOCIAL"), ftString, 100,
          Textos({"RAZAOSOCIAL", "RSOCIAL", "RAZSOCIAL", "RAZAO SOCIAL", "Razão Social"}));
    c.Add(QStringLiteral("TELEFONE"), ftString, 20,
          Textos({"TELEFONE", "FONE", "NUMFONE", "NUMEROTELEFONE", "PHONE"}));
    c.Add(QStringLiteral("EMAIL"), ftString, 100, Textos({"EMAIL", "MAIL", "CORREIOELETRONICO", "E-MAIL"}));
    c.Add(QStringLiteral("CPF"), ftString, 20, Textos({"CPF", "C.P.F"}));
    c.Add(QStringLiteral("CNPJ"), ftString, 20, Textos({"CNPJ", "C.N.P.J"}));
    c.Add(QStringLiteral("ENDERECO"), ftString, 100, Textos({"LOGRADOURO", "RUA", "ENDERECO"}));
    c.Add(QStringLiteral("ENDERECO_NUM"), ftString, 10, Textos({"NUMERO", "NUM", "Número"}));
    c.Add(QStringLiteral("CEP"), ftString, 10, Textos({"CEP", "C.E.P"}));
    c.Add(QStringLiteral("ENDERECO_COMP"), ftString, 50, Textos({"COMPLEMENTO", "COMP"}));
    c.Add(QStringLiteral("CONTATO"), ftString, 100, Textos({"Contato"}));
    c.Add(QStringLiteral("Bairro"), ftString, 50, Textos({"Bairro"}));
    c.Add(QStringLiteral("INSCESTADUAL"), ftString, 20, Textos({"INSCESTADUAL", "IE", "I.E", "IESTADUAL"}));
    c.Add(QStringLiteral("cidade"), ftString, 100, Textos({"CIDADE", "MUNICIPIO"}));
    c.Add(QStringLiteral("telefone_outro"), ftString, 20, Textos({"OUTRO", "Fax_Fone", "FAX"}));
    c.Add(QStringLiteral("Categoria"), ftString, 100,
          Textos({"Categoria", "Cat", "Categoria Cliente", "CatCliente"}));
    c.Add(QStringLiteral("CODIGOIBGE"), ftInteger, 0, Textos({"codibge", "cod_ibge", "ibge"}));
    c.Add(QStringLiteral("NOTAS"), ftString, 2000,
          Textos({"NOTAS", "OBSERVACAO", "OBSERVACOES", "OBS", "Observações"}));
    return r;
}

TImportacaoCSV *TImportacaoData::NovoLeitorPlanoDeContasCSV(QObject *owner)
{
    auto *r = new TImportacaoCSV(owner);
    TImportacaoColumns &c = r->ImportacaoColumns;
    // The file's id and id_pai only link its rows to one another. The database rows get new ids
    // from IdGenerator, so these numbers may coincide with ids already in the chart.
    c.Add(QStringLiteral("id"), ftInteger, 0, Textos({"id", "codigo"})).IsKey = true;
    c.Add(QStringLiteral("id_pai"), ftInteger, 0, Textos({"id_pai", "id_planoconta"}));
    c.Add(QStringLiteral("descricao"), ftString, 100,
          Textos({"planodecontas", "descricao", "descrição", "Plano de Conta"}));
    c.Add(QStringLiteral("tipo"), ftInteger, 0, Textos({"tipo"}));
    return r;
}

TImportacaoCSV *TImportacaoData::NovoLeitorProgramacaoCSV(QObject *owner)
{
    auto *r = new TImportacaoCSV(owner);
    TImportacaoColumns &c = r->ImportacaoColumns;
    c.Add(QStringLiteral("VALOR"), ftCurrency, 0, Textos({"VALOR", "TOTAL"}));
    // The title "CATEGORIA" means the chart entry here, while in the payee reader the same word is
    // the client category. "CLIENTE" likewise names the payee in both lists but lands in different
    // fields, NOME there and FAVORECIDO here.
    c.Add(QStringLiteral("PCONTA"), ftString, 1000,
          Textos({"PCONTA", "PLANCONTA", "PLANODECONTAS", "CATEGORIA", "PLANO DE CONTA", "Plano de Conta",
                  "PlanoDeConta"}));
    c.Add(QStringLiteral("VENCIMENTO"), ftDate, 0, Textos({"VENCIMENTO", "VENC", "DATA"}));
    c.Add(QStringLiteral("DESCRICAO"), ftString, 100, Textos({"DESCRICAO", "DESC", "HISTORICO", "Histórico"}));
    c.Add(QStringLiteral("FAVORECIDO"), ftString, 100, Textos({"FAVORECIDO", "CLIENTE", "FORNECEDOR"}));
    c.Add(QStringLiteral("NUMERODOC"), ftString, 20,
          Textos({"NUMERODOC", "Número Doc", "NUMDOC", "NUMERO DOCUMENTO"}));
    c.Add(QStringLiteral("CONTA"), ftString, 100, Textos({"CONTA"})).IsFK = true;
    c.Add(QStringLiteral("TIPO"), ftInteger, 0, Textos({"TIPO", "TP", "T"}));
    c.Add(QStringLiteral("CCusto"), ftString, 1000,
          Textos({"CCusto", "Centro de Custos", "CentroCustos", "CentroDeCustos"}));
    c.Add(QStringLiteral("REPETIR"), ftString, 100, Textos({"Repetir", "Frequencia", "Repeticao"}));
    return r;
}

bool TImportacaoData::LerLista(TImportacaoCSV &aLeitor, const QString &aFileName)
{
    // On true the reader is still holding its rows and the caller has to end it with EndImport. On
    // false it has already been ended and the user told, so the caller just returns.
    if (Dialogos().LendoArquivo)
        Dialogos().LendoArquivo();
    aLeitor.FileName = aFileName;
    try {
        aLeitor.Import();
        return true;
    } catch (const std::exception &e) {
        aLeitor.EndImport();
        FecharProgresso();
        Mostrar(TextoErro(e));
    }
    return false;
}

void TImportacaoData::FalhaLista(TImportacaoCSV &aLeitor, const std::exception &anErro)
{
    // The progress window is closed before the message is shown. Callers drop their own pending
    // edits before coming here, because this only deals with the reader and the windows.
    aLeitor.EndImport();
    FecharProgresso();
    Mostrar(TextoErro(anErro));
}

void TImportacaoData::Progresso(int aTotal, int anAtual)
{
    if (Dialogos().AtualizarProgresso)
        Dialogos().AtualizarProgresso(aTotal, anAtual);
}

// ---- Payees ------------------------------------------------------------------------------

bool TImportacaoData::ImportarClientesCSV(int aTipo)
{
    // False means that no file was chosen. Once there is one the result is true even if reading or
    // writing failed, since the failure has been shown; the two other list imports return false in
    // that case.
    if (!Dialogos().AbrirArquivo)
        return false;
    const QString arquivo = Dialogos().AbrirArquivo(EscolhaCSV(QStringLiteral("Importar Favorecidos")));
    if (arquivo.isEmpty())
        return false;
    TImportacaoCSV &r = *FLeitorClientesCSV;
    if (!LerLista(r, arquivo))
        return true;
    try {
        if (!ClienteData)
            throw EImportacao(QStringLiteral("O módulo de favorecidos não está disponível."));
        TDataSet &ds = *r.GetDataSet();
        // Client categories first, each found or created at once.
        QHash<QString, int> categorias;
        // A separate pass before the TransacaoUnica below, with one lookup for each distinct name.
        // An id of zero or less, as when the category module is absent, is kept in the hash and
        // later leaves the payee's category untouched.
        for (ds.first(); !ds.eof(); ds.next()) {
            const QString cat = Celula(ds, "Categoria");
            if (!cat.isEmpty() && !categorias.contains(cat))
                categorias.insert(cat, CategoriaData ? CategoriaData->CatClienteBuscaOuCadastra(cat) : -1);
        }
        TransacaoUnica unidade;
        const int total = ds.recordCount();
        int n = 0;
        for (ds.first(); !ds.eof(); ds.next()) {
            // Counted up before the call, so the progress runs from 1 to the total.
            Progresso(total, ++n);
            GravarClienteCSV(ds, aTipo, r.FMappedCols, categorias);
        }
        // Reached only after the last row: if row 50 of 60 throws, the 49 rows before it are not
        // kept either.
        unidade.Confirmar();
    } catch (const std::exception &e) {
        // The unit has already gone out of scope unconfirmed; what is left is the edit state held
        // in qrCliente, which would otherwise meet the next user of that dataset.
        if (ClienteData)
            Descartar(ClienteData->qrCliente);
        FalhaLista(r, e);
        return true;
    }
    r.EndImport();
    FecharProgresso();
    return true;
}

void TImportacaoData::GravarClienteCSV(TDataSet &ds, int aTipo, const QStringList &aColunas,
                                       const QHash<QString, int> &aCategorias)
{
    // Tells a column missing from the file from a cell that is merely empty. With a TELEFONE
    // column and a blank cell the payee's telephone is emptied; without the column it is kept.
    const auto tem = [&aColunas](const char *c) { return aColunas.contains(QString::fromLatin1(c)); };
    const QString cpf = Celula(ds, "CPF"), cnpj = Celula(ds, "CNPJ"), email = Celula(ds, "EMAIL");
    QStringList condicoes;
    QVariantMap params;
    // Only filled cells become conditions, because an empty one would match payees by a blank
    // document. A row with a CPF and an e-mail gives "CPF = :pCPF or EMAIL = :pEMAIL", where
    // either match is enough and the lowest ID wins. A row with none of the three is not looked up
    // and becomes a new payee.
    if (!cpf.isEmpty()) {
        condicoes << QStringLiteral("CPF = :pCPF");
        params.insert(QStringLiteral("pCPF"), cpf);
    }
    if (!cnpj.isEmpty()) {
        condicoes << QStringLiteral("CNPJ = :pCNPJ");
        params.insert(QStringLiteral("pCNPJ"), cnpj);
    }
    if (!email.isEmpty()) {
        condicoes << QStringLiteral("EMAIL = :pEMAIL");
        params.insert(QStringLiteral("pEMAIL"), email);
    }
    int id = -1;
    if (!condicoes.isEmpty()) {
        const QVariant v = ConsultarValor(SqlClientePorDocumento.arg(condicoes.join(QStringLiteral(" or "))), params);
        if (v.isValid() && !v.isNull())
            id = v.toInt();
    }

    THIBQuery &q = ClienteData->qrCliente;
    Descartar(q);
    // With id still -1 the query opens empty, which is how the isEmpty test below tells a new
    // payee from a matched one. Only an integer goes into the macro text; the texts from the file
    // were bound as parameters.
    q.MacroByName(QStringLiteral("Condition1")).setAsString(QStringLiteral("cli.id = %1").arg(id));
    q.open();
    const auto campo = [&q](const char *c) -> TField & { return q.fieldByName(QString::fromLatin1(c)); };
    const bool novo = q.isEmpty();
    if (novo) {
        q.append();
        // These values are set for a new payee only, so a matched one keeps its TIPO_CLIENTE even
        // when the import runs with another aTipo.
        campo("ID").setAsInteger(ConexaoAtual().IdGenerator());
        campo("SEXO").setAsInteger(0);
        campo("INATIVO").setAsInteger(0);
        campo("IMPORTADO").setAsInteger(1);
        campo("TIPO_CLIENTE").setAsInteger(aTipo);
    } else {
        q.edit();
    }
    // A matched payee keeps the kind of person the file does not give.
    if (novo || tem("TIPOPESSOA"))
        campo("TIPO_PESSOA").setAsInteger(EhPessoaFisica(Celula(ds, "TIPOPESSOA")) ? 0 : 1);
    // Read back from the field and not from the cell, since for a matched payee the kind may come
    // from the database. A null kind counts as a company.
    const bool empresa = campo("TIPO_PESSOA").isNull() || campo("TIPO_PESSOA").asInteger() != 0;
    campo("ENVIA_MAIL").setAsInteger(0);
    campo("ESTADO_CIVIL").setAsInteger(0);
    // A column the file lacks leaves the payee's column as it is.
    const std::pair<const char *, const char *> colunas[] = {
        {"NOME", "NOME"},           {"RAZAO_SOCIAL", "RAZAOSOCIAL"}, {"TELEFONE", "TELEFONE"},
        {"EMAIL", "EMAIL"},         {"ENDERECO", "ENDERECO"},        {"ENDERECO_NUM", "ENDERECO_NUM"},
        {"ENDERECO_COMP", "ENDERECO_COMP"}, {"CONTATO", "CONTATO"},  {"INSCESTADUAL", "INSCESTADUAL"},
        {"TELEFONE_OUTRO", "telefone_outro"}, {"BAIRRO", "Bairro"}, {"OBSERVACOES", "NOTAS"}};
    for (const auto &[destino, origem] : colunas)
        if (tem(origem))
            Copiar(campo(destino), Celula(ds, origem));
    // Has to follow the copying loop, so that it sees the names the file just brought. A person
    // without a name is left without one.
    if (empresa && campo("NOME").asString().trimmed().isEmpty() && !campo("RAZAO_SOCIAL").isNull())
        campo("NOME").setAsString(campo("RAZAO_SOCIAL").asString());
    // Stored without punctuation: "12.345-678" becomes "12345678".
    if (tem("CEP"))
        Copiar(campo("CEP"), Celula(ds, "CEP").remove(u'.').remove(u'-'));
    // Only the document that suits the kind of person is stored. A CNPJ given for a person still
    // served to find the payee above, but is not written.
    if (empresa ? tem("CNPJ") : tem("CPF"))
        Copiar(campo(empresa ? "CNPJ" : "CPF"), empresa ? cnpj : cpf);
    const int categoria = aCategorias.value(Celula(ds, "Categoria"), -1);
    if (categoria > 0)
        campo("CATEGORIA_ID").setAsInteger(categoria);
    int cidade = -1;
    const QString nomeCidade = Celula(ds, "cidade");
    if (CategoriaAux) {
        if (!nomeCidade.isEmpty())
            cidade = CategoriaAux->FindCidadeByName(nomeCidade);
        const TField &ibge = ds.fieldByName(QStringLiteral("CODIGOIBGE"));
        // The name is tried first and the IBGE code only when the name gives no city. If neither
        // does, CIDADE_ID keeps what it had.
        if (cidade <= 0 && !ibge.isNull() && ibge.asInteger() > 0)
            cidade = CategoriaAux->FindCidadeByCodIBGE(ibge.asInteger());
    }
    if (cidade > 0)
        campo("CIDADE_ID").setAsInteger(cidade);
    q.post();
    GravarDataSet(q);
    q.close();
}

// ---- Chart of accounts -------------------------------------------------------------------

bool TImportacaoData::ImportarPlanoDeContasCSV()
{
    if (!Dialogos().AbrirArquivo)
        return false;
    const QString arquivo = Dialogos().AbrirArquivo(EscolhaCSV(QStringLiteral("Importar Categorias")));
    if (arquivo.isEmpty())
        return false;
    TImportacaoCSV &r = *FLeitorPlanContaCSV;
    if (!LerLista(r, arquivo))
        return false;
    // A missing module leaves this null and is reported from inside the try, so that the reader is
    // ended and the message shown in the same way as for other failures.
    TDataSet *plano = CategoriaData ? &CategoriaData->qrPlanConta : nullptr;
    std::vector<int> novos;
    try {
        if (!plano)
            throw EImportacao(QStringLiteral("O módulo de categorias não está disponível."));
        TDataSet &ds = *r.GetDataSet();
        memPlanConta.close();
        memPlanConta.open();
        QList<int> linhas;
        int n = 0;
        for (ds.first(); !ds.eof(); ds.next(), ++n) {
            memPlanConta.append();
            memPlanConta.fieldByName(QStringLiteral("id")).setValue(ds.fieldByName(QStringLiteral("id")).value());
            const TField &pai = ds.fieldByName(QStringLiteral("id_pai"));
            // An empty parent becomes 0, which both OrdemPlanConta and the writing loop read as
            // "directly under a root". Negative parents are kept as they are and cause the row to
            // be left out.
            memPlanConta.fieldByName(QStringLiteral("planconta_id")).setAsInteger(pai.isNull() ? 0 : pai.asInteger());
            memPlanConta.fieldByName(QStringLiteral("tipo")).setValue(ds.fieldByName(QStringLiteral("tipo")).value());
            memPlanConta.fieldByName(QStringLiteral("descricao")).setValue(
                ds.fieldByName(QStringLiteral("descricao")).value());
            memPlanConta.post();
            linhas << r.LinhasDosRegistros.value(n, n + 2);
        }
        // Done before the transaction opens, so a file with a missing parent or a loop is refused
        // without a chart row being written.
        const std::vector<int> ordem = OrdemPlanConta(linhas);
        const int raizReceita = CategoriaData->GetRootReceita();
        const int raizDespesa = CategoriaData->GetRootDespesa();

        // Parents before children; each child takes its parent's new id and kind.
        QHash<int, int> linhaDoId;  // the file's id: its first row
        for (int i = 0; i < memPlanConta.recordCount(); ++i) {
            memPlanConta.moveTo(i);
            const TField &id = memPlanConta.fieldByName(QStringLiteral("id"));
            if (!id.isNull() && !linhaDoId.contains(id.asInteger()))
                linhaDoId.insert(id.asInteger(), i);
        }
        std::vector<int> tipoDaLinha(size_t(memPlanConta.recordCount()), 0);
        TransacaoUnica unidade;
        // Only a dataset opened here is closed again, so a chart that was already open elsewhere
        // stays open after success and after failure.
        const bool abriu = !plano->active();
        if (abriu)
            plano->open();
        try {
            for (int i : ordem) {
                memPlanConta.moveTo(i);
                const int pai = memPlanConta.fieldByName(QStringLiteral("planconta_id")).asInteger();
                const TField &tipoArquivo = memPlanConta.fieldByName(QStringLiteral("tipo"));
                int tipo = tipoArquivo.isNull() ? 0 : tipoArquivo.asInteger();
                int idPai;
                if (pai == 0) {
                    // Kind 1 goes under the expense root and every other value, an empty cell
                    // included, under the income root.
                    idPai = tipo == 1 ? raizDespesa : raizReceita;
                } else {
                    // The lookup cannot miss, because OrdemPlanConta has refused parents the file
                    // lacks and uses the same rule that the first row with an id stands for it.
                    // Parents come first in ordem, so the parent's kind and ID_GEN are already
                    // filled in. A child marked 0 under a parent of kind 1 is written as 1.
                    const int linhaPai = linhaDoId.value(pai);
                    tipo = tipoDaLinha[size_t(linhaPai)];
                    memPlanConta.moveTo(linhaPai);
                    idPai = memPlanConta.fieldByName(QStringLiteral("ID_GEN")).asInteger();
                    // Back to the child's row; otherwise the edit below would put the new id into
                    // the parent's ID_GEN.
                    memPlanConta.moveTo(i);
                }
                tipoDaLinha[size_t(i)] = tipo;
                const int novo = ConexaoAtual().IdGenerator();
                memPlanConta.edit();
                memPlanConta.fieldByName(QStringLiteral("ID_GEN")).setAsInteger(novo);
                memPlanConta.post();
                plano->append();
                plano->fieldByName(QStringLiteral("ID")).setAsInteger(novo);
                AtribuirTextoLimitado(plano->fieldByName(QStringLiteral("PLANCONTA")),
                                      memPlanConta.fieldByName(QStringLiteral("descricao")).value());
                plano->fieldByName(QStringLiteral("TIPO")).setAsInteger(tipo);
                plano->fieldByName(QStringLiteral("PLANCONTA_ID")).setAsInteger(idPai);
                plano->fieldByName(QStringLiteral("ROOT")).setAsInteger(2);
                plano->fieldByName(QStringLiteral("INATIVO")).setAsInteger(0);
                plano->post();
                novos.push_back(novo);
            }
            GravarDataSet(*plano);
            unidade.Confirmar();
        } catch (...) {
            // Descartar is not used here because it would also close a chart that someone else had
            // open.
            if (plano->state() == dsEdit || plano->state() == dsInsert)
                plano->cancel();
            plano->cancelUpdates();
            if (abriu)
                plano->close();
            throw;
        }
        if (abriu)
            plano->close();
    } catch (const std::exception &e) {
        FalhaLista(r, e);
        return false;
    }
    // Only after the commit, so that ids of a failed import do not reach the cache.
    if (CategoriaAux)
        for (int id : novos)
            CategoriaAux->UpdatePlanContaCache(id);
    r.EndImport();
    FecharProgresso();
    return true;
}

std::vector<int> TImportacaoData::OrdemPlanConta(const QList<int> &aLinhas)
{
    TDataSet &m = memPlanConta;
    // Returns row positions with each parent ahead of its children and file order otherwise. For
    // rows with ids 3 (parent 2), 2 (parent 1) and 1 (no parent), placing row 0 first places row
    // 1, which first places row 2, and the result is 2, 1, 0.
    const int n = m.recordCount();
    QHash<int, int> linhaDoId;
    std::vector<int> pais(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        m.moveTo(i);
        const TField &id = m.fieldByName(QStringLiteral("id"));
        if (!id.isNull() && !linhaDoId.contains(id.asInteger()))
            linhaDoId.insert(id.asInteger(), i);
        pais[size_t(i)] = m.fieldByName(QStringLiteral("planconta_id")).asInteger();
    }
    // 0 not seen, 1 being placed, 2 placed, 3 left out (a negative parent, or under one).
    std::vector<int> estado(size_t(n), 0);
    std::vector<int> ordem;
    std::function<bool(int)> colocar = [&](int i) {
        // A reference into estado that has to survive the recursive call, which it does because
        // the vector is sized beforehand and does not grow.
        int &e = estado[size_t(i)];
        if (e == 2)
            return true;
        if (e == 3)
            return false;
        const int pai = pais[size_t(i)];
        // Left out silently, without an error, and so is everything below it.
        if (pai < 0) {
            e = 3;
            return false;
        }
        if (pai > 0) {
            const auto it = linhaDoId.constFind(pai);
            // A parent the file lacks, or a loop back to this row.
            if (it == linhaDoId.constEnd() || estado[size_t(*it)] == 1)
                throw EImportacao(MsgPaiAusente.arg(aLinhas.value(i)).arg(pai));
            // Marked before going up to the parent, which is what makes loops visible. A row with
            // id 5 and parent 5 passes the test above once, is marked 1, and is refused when the
            // recursion comes back to it.
            e = 1;
            if (!colocar(*it)) {
                e = 3;
                return false;
            }
        }
        e = 2;
        ordem.push_back(i);
        return true;
    };
    for (int i = 0; i < n; ++i)
        colocar(i);
    return ordem;
}

// ---- Scheduled items ---------------------------------------------------------------------

bool TImportacaoData::ImportarProgramacaoCSV(int aTipo)
{
    if (!Dialogos().AbrirArquivo)
        return false;
    const QString arquivo =
        Dialogos().AbrirArquivo(EscolhaCSV(QStringLiteral("Importar Contas a Pagar e Receber")));
    if (arquivo.isEmpty())
        return false;
    TImportacaoCSV &r = *FLeitorProgramacaoCSV;
    if (!LerLista(r, arquivo))
        return false;
    // With -1 the caller leaves the kind to the file, so the column is required. With 0 or 1 the
    // caller's kind fills in for blank cells.
    if (aTipo == -1 && !r.FMappedCols.contains(QStringLiteral("TIPO"))) {
        r.EndImport();
        FecharProgresso();
        Mostrar(MsgSemTipo);
        return false;
    }
    THIBQuery *q = ProgramacaoData ? &ProgramacaoData->qrProgramacao : nullptr;
    try {
        if (!q)
            throw EImportacao(QStringLiteral("O módulo de agendamentos não está disponível."));
        TDataSet &ds = *r.GetDataSet();
        // The ids found for one row, -1 where there is none. Items are matched to rows by
        // position, so the three passes over ds must meet the rows in the same order.
        struct Item
        {
            int Tipo, PlanConta = -1, CCusto = -1, Frequencia = -1, Cliente = -1, Conta = -1;
        };
        std::vector<Item> itens;
        // Every row's kind is checked before anything is written.
        int n = 0;
        for (ds.first(); !ds.eof(); ds.next(), ++n) {
            const TField &tipo = ds.fieldByName(QStringLiteral("TIPO"));
            // A filled cell wins over aTipo: 0 in the file stays 0 when the import runs with 1. A
            // blank cell with aTipo -1 gives -1 and refuses the file.
            const int t = tipo.isNull() ? aTipo : tipo.asInteger();
            if (t != 0 && t != 1)
                throw EImportacao(MsgTipoInvalido.arg(r.LinhasDosRegistros.value(n, n + 2)));
            itens.push_back({t});
        }
        // The names, each found or created at once.
        QHash<QString, int> planos, centros, frequencias, clientes, contas;
        // Results without an id are remembered too, so a name that is not found is asked for once
        // and not again for each row.
        const auto buscar = [](QHash<QString, int> &aCache, const QString &aChave, const std::function<int()> &f) {
            auto it = aCache.constFind(aChave);
            if (it == aCache.cend())
                it = aCache.insert(aChave, f());
            return *it;
        };
        n = 0;
        for (ds.first(); !ds.eof(); ds.next(), ++n) {
            Item &it = itens[size_t(n)];
            const QString pconta = Celula(ds, "PCONTA");
            if (!pconta.isEmpty() && pconta != Parcelado && CategoriaData) {
                const int tipoPlano = it.Tipo == 1 ? 1 : 0;
                // The kind is part of the key, since one name may exist on both sides: "Vendas" is
                // kept as "0Vendas" for income and "1Vendas" for expense.
                it.PlanConta = buscar(planos, QString::number(tipoPlano) + pconta,
                                      [&] { return CategoriaData->PContaBuscaOuCadastra(pconta, tipoPlano); });
            }
            const QString ccusto = Celula(ds, "CCusto");
            if (!ccusto.isEmpty() && ccusto != Parcelado && CategoriaData)
                it.CCusto = buscar(centros, ccusto, [&] { return CategoriaData->CCustoBuscaOuCadastra(ccusto); });
            const QString repetir = Celula(ds, "REPETIR");
            if (!repetir.isEmpty() && CategoriaData)
                it.Frequencia = buscar(frequencias, repetir, [&] { return CategoriaData->FrequenciaByNome(repetir); });
            const QString favorecido = Celula(ds, "FAVORECIDO");
            if (!favorecido.isEmpty() && ClienteData)
                it.Cliente = buscar(clientes, favorecido,
                                    [&] { return ClienteData->BuscaClienteOuCadastra(favorecido, 0, 0); });
            const QString conta = Celula(ds, "CONTA");
            if (!conta.isEmpty() && ContaData)
                it.Conta = buscar(contas, conta, [&] { return ContaData->ContaByNome(conta); });
        }

        TransacaoUnica unidade;
        const int total = int(itens.size());
        n = 0;
        for (ds.first(); !ds.eof(); ds.next(), ++n) {
            Progresso(total, n + 1);
            const Item &it = itens[size_t(n)];
            Descartar(*q);
            // No row has this id, so the query opens empty and serves only to append one item.
            q->MacroByName(QStringLiteral("Condition1")).setAsString(QStringLiteral("prog.id = -1"));
            q->open();
            q->append();
            const auto campo = [q](const char *c) -> TField & { return q->fieldByName(QString::fromLatin1(c)); };
            campo("ID").setAsInteger(ConexaoAtual().IdGenerator());
            campo("STATUS").setAsInteger(0);
            campo("CALC_JUROS").setAsInteger(0);
            // Copied as typed values, so an amount or a date is not turned into text and parsed
            // again, and an empty cell stays null.
            for (const char *c : {"VALOR", "VENCIMENTO", "DESCRICAO", "NUMERODOC"})
                campo(c).setValue(ds.fieldByName(QString::fromLatin1(c)).value());
            campo("TIPO").setAsInteger(it.Tipo);
            const std::pair<const char *, int> ids[] = {{"CONTA_ID", it.Conta},         {"PLANCONTA_ID", it.PlanConta},
                                                        {"CCUSTO_ID", it.CCusto},       {"FREQUENCIA_ID", it.Frequencia},
                                                        {"CLIENTE_ID", it.Cliente}};
            for (const auto &[c, id] : ids)
                if (id > 0)
                    campo(c).setAsInteger(id);
            // A row that does not say how it repeats is due once (a new row starts weekly).
            if (it.Frequencia <= 0)
                campo("FREQUENCIA_ID").setAsInteger(1);
            q->post();
            GravarDataSet(*q);
        }
        unidade.Confirmar();
        q->close();
    } catch (const std::exception &e) {
        if (q)
            Descartar(*q);
        FalhaLista(r, e);
        return false;
    }
    r.EndImport();
    FecharProgresso();
    if (Dialogos().MostrarInformacao)
        Dialogos().MostrarInformacao(MsgConcluida);
    return true;
}
