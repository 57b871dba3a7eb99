#pragma once
// Addresses, states and cities as value objects: a payee's addresses, the address for a
// given use (chosen by its label), a state or a city by id, code or IBGE code.

#include "contacts/TznEndereco.h"
#include "data/THIBQuery.h"

#include <QObject>
#include <map>
#include <memory>

// A payee's addresses by their ids; the map owns them.
using TListaEnderecos = std::map<int, std::unique_ptr<TznEndereco>>;

class TEnderecosData : public QObject
{
    Q_OBJECT
public:
    explicit TEnderecosData(QObject *parent = nullptr);
    ~TEnderecosData() override;

    // Every address of the payee (without Cidade objects); nullptr when it has none.
    std::unique_ptr<TListaEnderecos> GetEnderecos(int aClienteId);
    // The first address whose label fits the use, else the payee's first address;
    // nullptr when it has none.
    std::unique_ptr<TznEndereco> GetEnderecoDeCliente(int aClienteId, TTipoUsoEndereco aTipoUso);
    std::unique_ptr<TznEstado> FindEstadoById(int anId);
    std::unique_ptr<TznEstado> FindEstadoBySigla(const QString &aSigla);
    // With its state (a state object with id 0 and empty texts when the city has none).
    std::unique_ptr<TznCidade> FindCidadeByID(int anId);
    std::unique_ptr<TznCidade> FindCidadeByCodIBGE(const QString &aCodigo);

    THIBQuery qrEndList;
    THIBQuery qrEndCliente;

private:
    std::unique_ptr<TznEndereco> enderecoDaLinha(TDataSet &ds);
};

// The one global instance (set while a TEnderecosData exists).
extern TEnderecosData *EnderecosData;
