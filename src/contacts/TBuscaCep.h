#pragma once
// The CEP lookup: addresses by postal code, or by street, city and UF, from a CEP web
// service speaking ViaCEP's JSON interface (its base address is the ServicoCep setting),
// and the search-box rule the address forms share. Answers are outside input: they are
// reduced and cut before anything uses them, and nothing of them reaches SQL text.

#include <QList>
#include <QString>

class TDataSet;

// One address of an answer, numbered from 0 in the order the service gave them.
struct TEnderecoCep
{
    int ID = 0;
    QString CEP;  // digits only
    QString Logradouro;
    QString Bairro;
    QString Municipio;
    QString CodIBGE;  // digits only
    QString UF;
    QString Tipo;
};

// A failure of the service (no network, timeout, an HTTP error, an answer that does not
// parse) is Falha, never NaoEncontrado: only the service's own "no such address" is that.
enum class TResultadoBuscaCep { Encontrado, NaoEncontrado, Falha };

class TBuscaCep
{
public:
    // The setting's base address, ending in "/" (the default when there is no settings object).
    static QString BaseUrl();
    // A request gives up after this long (10 seconds).
    static int TimeoutMs();
    static void SetTimeoutMs(int ms);

    // Each waits for its answer with the event loop turning (windows keep painting, user
    // input waits). aEnderecos is cleared first.
    static TResultadoBuscaCep BuscarPorCep(const QString &aCep, QList<TEnderecoCep> &aEnderecos);
    static TResultadoBuscaCep BuscarPorEndereco(const QString &aLogradouro, const QString &aCidade,
                                                const QString &aUF, QList<TEnderecoCep> &aEnderecos);
};

// What the search box asks for: the dialog, a postal code, or street, city and UF.
struct TPedidoBuscaEndereco
{
    enum Tipo { Dialogo, PorCep, PorEndereco };
    Tipo tipo = Dialogo;
    QString cep;
    QString logradouro;
    QString cidade;
    QString uf;
};

// The grey hint of the empty search box.
extern const QString DicaBuscaEndereco;  // "Ex: 81760300 ou Logradouro, Cidade, UF"

// The hint or blanks: the dialog. At most 9 characters holding digits: those digits as a
// CEP. Otherwise the parts split at commas, completed with the company's city and UF, as
// street, city and UF (further parts ignored).
TPedidoBuscaEndereco RegraBuscaEndereco(const QString &aTexto, const QString &aCidadeEmpresa,
                                        const QString &aUFEmpresa);

// The company's city name and UF (EmpresaData's view); empty when unknown.
QString CidadeDaEmpresa();
QString UFDaEmpresa();

// Writes a found address into the current row of aDataSet (put into edit state when
// needed): the CEP's digits, the street and district cut to their fields' sizes, and the
// city located by its IBGE code in CategoriaAux's city view (left as it was when the code
// is not there). The city's name and state code go to aCampoCidadeNome / aCampoUF when
// given and present in the row.
void AplicarEnderecoEncontrado(TDataSet &aDataSet, const TEnderecoCep &anEndereco, const QString &aCampoCep,
                               const QString &aCampoLogradouro, const QString &aCampoBairro,
                               const QString &aCampoCidade, const QString &aCampoCidadeNome = QString(),
                               const QString &aCampoUF = QString());
