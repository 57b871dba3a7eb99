/*
 * Loads, edits and stores the company row of EMPRESA through two datasets. qrEmpresa holds the
 * editable row with cached updates; qrViewEmpresa is a joined view, opened by the constructor,
 * that serves the readers. An edit runs from AbrirEmpresa through the installed dialog to
 * GravarDataSet, after which the view is reopened to show the saved values. Logo bytes are copied
 * to temporary folders listed in m_pastasLogo, which ApagarLogoTemp removes.
 */
#include "contacts/TEmpresaData.h"

#include "base/kxDialogs.h"
#include "base/znDialogs.h"
#include "base/kxFuncAuxUtils.h"
#include "base/kxWindows.h"
#include "contacts/TPessoa.h"
#include "data/DB.Utils.h"
#include "data/DataSet.h"
#include "data/Relogio.h"
#include "data/TConnection.h"
#include "data/THIBQuery.h"
#include "data/TIBQuery.h"
#include "data/TransacaoUnica.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

TEmpresaData *EmpresaData = nullptr;

namespace {

TDialogosEmpresa g_dialogos;

// Left joins keep the company row even when it has no city or state. CIDADE_UF is then null,
// because concatenating a null part yields null.
const QString SqlViewEmpresa = QStringLiteral(
    "select emp.*,\n"
    "  cid.NOME as CIDADE_NOME, est.SIGLA as ESTADO_SIGLA,\n"
    "  cast(cid.NOME || ' - ' || est.SIGLA as varchar(105)) as CIDADE_UF,\n"
    "  est.CODIGO_IBGE as COD_ESTADO, cid.CODIGO_IBGE as COD_MUNICIPIO\n"
    "from EMPRESA emp\n"
    "  left join CIDADE cid on cid.ID = emp.CIDADE_ID\n"
    "  left join ESTADO est on est.ID = cid.ESTADO_ID");

// The select, insert and update statements are all built from this one list, so a column added
// here reaches the three together and must exist in EMPRESA.
const QStringList ColunasEmpresa{
    QStringLiteral("ID"), QStringLiteral("CATEGORIA_ID"), QStringLiteral("NOME"), QStringLiteral("RAZAO_SOCIAL"),
    QStringLiteral("CPF"), QStringLiteral("RG"), QStringLiteral("NASCIMENTO"), QStringLiteral("SEXO"),
    QStringLiteral("CNPJ"), QStringLiteral("INSCESTADUAL"), QStringLiteral("INSCMUNICIPAL"),
    QStringLiteral("OPCAOSIMPLES"), QStringLiteral("EMPRESA"), QStringLiteral("CONTATO"), QStringLiteral("TELEFONE"),
    QStringLiteral("CELULAR"), QStringLiteral("TELEFONE_OUTRO"), QStringLiteral("EMAIL"), QStringLiteral("WEB"),
    QStringLiteral("CEP"), QStringLiteral("CIDADE_ID"), QStringLiteral("ENDERECO"), QStringLiteral("ENDERECO_NUM"),
    QStringLiteral("ENDERECO_COMP"), QStringLiteral("BAIRRO"), QStringLiteral("OBSERVACOES"),
    QStringLiteral("LOGO_IMG"), QStringLiteral("LOGO_EXT"), QStringLiteral("CRIADO"), QStringLiteral("ATUALIZADO"),
    QStringLiteral("COD_REGIME_TRIBUTARIO"), QStringLiteral("TIPO_PESSOA"), QStringLiteral("CODIGO_CW"),
    QStringLiteral("ANTT_RNTRC")};

QString sqlSelect() { return QStringLiteral("select ") + ColunasEmpresa.join(QStringLiteral(", ")) + QStringLiteral(" from EMPRESA"); }

// The first colon comes from the literal and the others from the join separator: ID and
// CATEGORIA_ID become "values (:ID, :CATEGORIA_ID".
QString sqlInsert()
{
    return QStringLiteral("insert into EMPRESA (") + ColunasEmpresa.join(QStringLiteral(", ")) + QStringLiteral(") values (:")
           + ColunasEmpresa.join(QStringLiteral(", :")) + QStringLiteral(")");
}

// ID is among the assigned columns, so the row is found by :OLD_ID, its value before the edit.
QString sqlModify()
{
    QStringList sets;
    for (const QString &c : ColunasEmpresa)
        sets << c + QStringLiteral(" = :") + c;
    return QStringLiteral("update EMPRESA set ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" where ID = :OLD_ID");
}

TField &campo(TDataSet &ds, const char *aNome) { return ds.fieldByName(QString::fromLatin1(aNome)); }

// Closes the row, dropping whatever was not written.
void descartar(TDataSet &ds)
{
    if (!ds.active())
        return;
    // An open edit is cancelled first, then cancelUpdates drops the rows already posted to the
    // cache.
    if (ds.state() == dsEdit || ds.state() == dsInsert)
        ds.cancel();
    ds.cancelUpdates();
    ds.close();
}

} // namespace

// Works on the file name alone, so a dot in a folder name does not count. Takes what follows the
// last dot, cut to four characters: "a.tar.gz" gives "gz" and "logo.backup" gives "back". Without
// a dot the result is empty.
QString ExtensaoLogo(const QString &aArquivo)
{
    const QString nome = QFileInfo(aArquivo).fileName();
    const int ponto = nome.lastIndexOf(QLatin1Char('.'));
    return ponto < 0 ? QString() : nome.mid(ponto + 1).left(4);
}

TEmpresaData::TEmpresaData(QObject *parent)
    : QObject(parent), qrEmpresa(new TIBQuery(this)), qrViewEmpresa(new THIBQuery(this))
{
    setObjectName(QStringLiteral("TEmpresaData"));
    updtEmpresa = TUpdateSQL(sqlInsert(), sqlModify(), QStringLiteral("delete from EMPRESA where ID = :OLD_ID"));
    qrEmpresa->setObjectName(QStringLiteral("qrEmpresa"));
    qrEmpresa->setSQL(sqlSelect());
    qrEmpresa->setUpdateObject(&updtEmpresa);
    // A post stays in memory until the updates are applied, which is what lets descartar undo an
    // edit the dialog has already posted.
    qrEmpresa->setCachedUpdates(true);

    qrViewEmpresa->setObjectName(QStringLiteral("qrViewEmpresa"));
    qrViewEmpresa->setHSQL(SqlViewEmpresa);
    // The calculated fields and their handler are set up before the view is first opened at the
    // end of the constructor.
    qrViewEmpresa->addCalcField(QStringLiteral("EnderecoStr"), ftString, 200);
    qrViewEmpresa->addCalcField(QStringLiteral("TelWeb"), ftString, 150);
    qrViewEmpresa->onCalcFields = [](TDataSet &ds) {
        auto s = [&ds](const char *name) { return ds.fieldByName(QString::fromLatin1(name)).asString(); };
        // The separators stay even when a part is empty: street "Rua A", number "10" and no
        // complement give "Rua A, 10 " followed by the line break.
        ds.fieldByName(QStringLiteral("EnderecoStr"))
            .setAsString(s("ENDERECO") + QStringLiteral(", ") + s("ENDERECO_NUM") + QLatin1Char(' ')
                         + s("ENDERECO_COMP") + QStringLiteral("\r\n") + s("CIDADE_UF") + QStringLiteral(" - ")
                         + s("CEP") + QStringLiteral("\r\nCNPJ: ") + FormatarCNPJ(s("CNPJ")));
        const QString tel = s("TELEFONE");
        const QString web = s("WEB");
        // The bar appears only between two filled values; otherwise the filled one stands alone,
        // or the text is empty.
        ds.fieldByName(QStringLiteral("TelWeb"))
            .setAsString(!tel.isEmpty() && !web.isEmpty() ? tel + QStringLiteral(" | ") + web
                                                          : (!tel.isEmpty() ? tel : web));
    };
    EmpresaData = this;
    qrViewEmpresa->open();
}

TEmpresaData::~TEmpresaData()
{
    // Paths handed out earlier by the logo loaders stop being valid here.
    ApagarLogoTemp();
    qrViewEmpresa->close();
    if (EmpresaData == this)
        EmpresaData = nullptr;
}

void TEmpresaData::SetDialogos(const TDialogosEmpresa &aDialogos) { g_dialogos = aDialogos; }

const TDialogosEmpresa &TEmpresaData::Dialogos() { return g_dialogos; }

void TEmpresaData::UpdateQRView()
{
    qrViewEmpresa->close();
    qrViewEmpresa->open();
}

// Leaves qrEmpresa open on the company row. With an empty table it starts a row with a generated
// ID and defaults, left unposted so that a cancelled edit leaves nothing behind.
void TEmpresaData::AbrirEmpresa()
{
    descartar(*qrEmpresa);
    qrEmpresa->open();
    if (qrEmpresa->isEmpty()) {
        qrEmpresa->append();
        campo(*qrEmpresa, "ID").setAsInteger(ConexaoAtual().IdGenerator());
        campo(*qrEmpresa, "TIPO_PESSOA").setAsInteger(tpPessoaJuridica);
        campo(*qrEmpresa, "SEXO").setAsInteger(0);
        campo(*qrEmpresa, "OPCAOSIMPLES").setAsInteger(0);
        campo(*qrEmpresa, "CRIADO").setAsDateTime(Relogio::Agora());
        campo(*qrEmpresa, "ATUALIZADO").setAsDateTime(Relogio::Agora());
    }
}

// Returns true only when the dialog was confirmed and the writing raised no error. A missing
// dialog counts as cancelled; an exception drops the edit and goes on to the caller.
bool TEmpresaData::EditarEmpresa(bool ShowNFEInfo)
{
    try {
        AbrirEmpresa();
        const int resposta = g_dialogos.ShowEmpresa ? g_dialogos.ShowEmpresa(ShowNFEInfo) : int(kit::mrCancel);
        const bool confirmado = resposta == kit::mrOk;
        if (confirmado) {
            // Confirming an untouched existing row leaves ATUALIZADO alone. A row the dialog has
            // already posted is no longer in edit state but still has pending updates, so it is
            // put back into edit to be stamped. A new row is in insert state and is always
            // stamped.
            if (qrEmpresa->state() == dsEdit || qrEmpresa->state() == dsInsert || qrEmpresa->updatesPending()) {
                EditarDataSet(*qrEmpresa);
                campo(*qrEmpresa, "ATUALIZADO").setAsDateTime(Relogio::Agora());
                qrEmpresa->post();
            }
            GravarDataSet(*qrEmpresa);
            ReabrirDataSet(*qrViewEmpresa);
        }
        descartar(*qrEmpresa);
        return confirmado;
    } catch (...) {
        descartar(*qrEmpresa);
        throw;
    }
}

// Returns the path of the written file, or an empty string when there are no bytes or the writing
// fails. Each call makes its own folder, so a path returned earlier is not overwritten.
QString TEmpresaData::gravarLogo(const QByteArray &aBytes, const QString &anExt)
{
    if (aBytes.isEmpty())
        return QString();
    // A folder of our own (mode 0700, unguessable name): nobody else can put or swap files there.
    QTemporaryDir pasta(GetTempFolder() + QStringLiteral("qvr.logo.XXXXXX"));
    if (!pasta.isValid())
        return QString();
    // Otherwise the folder would vanish with the local object on return, before the caller reads
    // the file. From here on it must be removed by hand or listed in m_pastasLogo.
    pasta.setAutoRemove(false);
    const QString arquivo = pasta.filePath(QStringLiteral("logo.") + anExt);
    QFile f(arquivo);
    // A write may only reach the buffer, so the flush is tested too: a full disk may show up only
    // there.
    if (!f.open(QIODevice::WriteOnly) || f.write(aBytes) != aBytes.size() || !f.flush()) {
        f.close();
        QDir(pasta.path()).removeRecursively();
        return QString();
    }
    f.close();
    m_pastasLogo << pasta.path();
    return arquivo;
}

// Reads the editable row. If it is already open, a logo set in the current edit is used and the
// dataset stays open; otherwise it is opened just for this call.
QString TEmpresaData::CarregarImagemTemp()
{
    const bool estavaAberta = qrEmpresa->active();
    if (!estavaAberta)
        qrEmpresa->open();
    QString arquivo;
    if (!qrEmpresa->isEmpty())
        arquivo = gravarLogo(campo(*qrEmpresa, "LOGO_IMG").asBytes(), campo(*qrEmpresa, "LOGO_EXT").asString());
    if (!estavaAberta)
        qrEmpresa->close();
    return arquivo;
}

QString TEmpresaData::CarregarImagemTempView()
{
    if (!qrViewEmpresa->active())
        qrViewEmpresa->open();
    if (qrViewEmpresa->isEmpty())
        return QString();
    return gravarLogo(campo(*qrViewEmpresa, "LOGO_IMG").asBytes(), campo(*qrViewEmpresa, "LOGO_EXT").asString());
}

void TEmpresaData::ApagarLogoTemp()
{
    for (const QString &pasta : std::as_const(m_pastasLogo))
        QDir(pasta).removeRecursively();
    m_pastasLogo.clear();
}

// Closes qrEmpresa and drops any edit in progress, so it must not be called while the company is
// being edited.
bool TEmpresaData::TemLogo()
{
    descartar(*qrEmpresa);
    qrEmpresa->open();
    const bool tem = !qrEmpresa->isEmpty() && !campo(*qrEmpresa, "LOGO_IMG").isNull();
    qrEmpresa->close();
    return tem;
}

// Builds a separate object owned by the caller from the view's current row, so reopening the view
// later does not change it.
std::unique_ptr<TPessoaJuridica> TEmpresaData::GetEmpresa()
{
    TDataSet &v = *qrViewEmpresa;
    if (!v.active())
        v.open();
    auto s = [&v](const char *aNome) { return campo(v, aNome).asString(); };
    auto empresa = std::make_unique<TPessoaJuridica>(campo(v, "ID").asInteger(), s("NOME"), s("RAZAO_SOCIAL"));
    empresa->setCNPJ(LimparDocumento(s("CNPJ")));
    empresa->setInscEstadual(s("INSCESTADUAL"));

    auto estado = std::make_unique<TznEstado>();
    estado->setSigla(s("ESTADO_SIGLA"));
    estado->setCodIBGE(s("COD_ESTADO"));
    auto cidade = std::make_unique<TznCidade>();
    cidade->setID(campo(v, "CIDADE_ID").asInteger());
    cidade->setNome(s("CIDADE_NOME"));
    cidade->setCodIBGE(s("COD_MUNICIPIO"));
    // Each part is filled before its ownership moves on: state into city, city into address,
    // address into company. The local pointers are null afterwards.
    cidade->setEstado(std::move(estado));

    auto endereco = std::make_unique<TznEndereco>();
    endereco->setLogradouro(s("ENDERECO"));
    endereco->setNumero(s("ENDERECO_NUM"));
    endereco->setComplemento(s("ENDERECO_COMP"));
    endereco->setBairro(s("BAIRRO"));
    endereco->setCEP(s("CEP"));
    endereco->setEMail(s("EMAIL"));
    endereco->setTelefone(s("TELEFONE"));
    endereco->setCidadeId(campo(v, "CIDADE_ID").asInteger());
    endereco->setCidadeNome(s("CIDADE_NOME"));
    endereco->setCidadeCodIbge(s("COD_MUNICIPIO"));
    endereco->setUFSigla(s("ESTADO_SIGLA"));
    endereco->setCidade(std::move(cidade));
    empresa->setEndereco(std::move(endereco));
    return empresa;
}

bool TEmpresaData::EmpresaTemRegime()
{
    // Reopening the view makes both checks read the stored row, so the second sees what the dialog
    // saved, and the dialog's own result need not be looked at.
    auto temRegime = [this] {
        ReabrirDataSet(*qrViewEmpresa);
        return !qrViewEmpresa->isEmpty() && !campo(*qrViewEmpresa, "COD_REGIME_TRIBUTARIO").isNull();
    };
    if (temRegime())
        return true;
    MostrarInformacao(QStringLiteral("Antes de cadastrar Regras Fiscais é preciso confirmar o Regime Tributário da "
                                     "Empresa Emitente."));
    EditarEmpresa(true);
    return temRegime();
}
