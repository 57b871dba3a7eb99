#include "contacts/TEmpresaData.h"

#include "data/THIBQuery.h"
#include "base/kxFuncAuxUtils.h"

TEmpresaData *EmpresaData = nullptr;

namespace {

const QString SqlViewEmpresa = QStringLiteral(
    "select emp.*,\n"
    "  cid.NOME as CIDADE_NOME, est.SIGLA as ESTADO_SIGLA,\n"
    "  cast(cid.NOME || ' - ' || est.SIGLA as varchar(105)) as CIDADE_UF,\n"
    "  est.CODIGO_IBGE as COD_ESTADO, cid.CODIGO_IBGE as COD_MUNICIPIO\n"
    "from EMPRESA emp\n"
    "  left join CIDADE cid on cid.ID = emp.CIDADE_ID\n"
    "  left join ESTADO est on est.ID = cid.ESTADO_ID");

} // namespace

TEmpresaData::TEmpresaData(QObject *parent)
    : QObject(parent), qrViewEmpresa(new THIBQuery(this))
{
    setObjectName(QStringLiteral("TEmpresaData"));
    qrViewEmpresa->setObjectName(QStringLiteral("qrViewEmpresa"));
    qrViewEmpresa->setHSQL(SqlViewEmpresa);
    qrViewEmpresa->addCalcField(QStringLiteral("EnderecoStr"), ftString, 200);
    qrViewEmpresa->addCalcField(QStringLiteral("TelWeb"), ftString, 150);
    qrViewEmpresa->onCalcFields = [](TDataSet &ds) {
        auto s = [&ds](const char *name) { return ds.fieldByName(QString::fromLatin1(name)).asString(); };
        ds.fieldByName(QStringLiteral("EnderecoStr"))
            .setAsString(s("ENDERECO") + QStringLiteral(", ") + s("ENDERECO_NUM") + QLatin1Char(' ')
                         + s("ENDERECO_COMP") + QStringLiteral("\r\n") + s("CIDADE_UF") + QStringLiteral(" - ")
                         + s("CEP") + QStringLiteral("\r\nCNPJ: ") + FormatarCNPJ(s("CNPJ")));
        const QString tel = s("TELEFONE");
        const QString web = s("WEB");
        ds.fieldByName(QStringLiteral("TelWeb"))
            .setAsString(!tel.isEmpty() && !web.isEmpty() ? tel + QStringLiteral(" | ") + web
                                                          : (!tel.isEmpty() ? tel : web));
    };
    EmpresaData = this;
    qrViewEmpresa->open();
}

TEmpresaData::~TEmpresaData()
{
    qrViewEmpresa->close();
    if (EmpresaData == this)
        EmpresaData = nullptr;
}

void TEmpresaData::UpdateQRView()
{
    qrViewEmpresa->close();
    qrViewEmpresa->open();
}
