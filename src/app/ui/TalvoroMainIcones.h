#pragma once
// The main window's pictures: module and command icons of the side bar and the title bar,
// drawn as line art in one colour at any size.

#include <QColor>
#include <QPixmap>

enum class TIconePrincipal {
    Menu,           // the side bar collapsed
    MenuRecolher,   // the side bar expanded
    Resumo,
    Contas,
    Agendamentos,
    Boletos,
    Planejamento,
    Favorecidos,
    Relatorios,
    Listas,
    Ajuda,
    Ferramentas,
    Configuracoes,
    Sair,
    NovoItem,
    Tarefas,
    TarefasNovas,   // the tasks icon with a notice dot
    Pesquisar,
};

QPixmap IconePrincipal(TIconePrincipal anIcone, int aSize, const QColor &aColor);
