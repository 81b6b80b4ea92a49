#pragma once
// What a window or data object is opened for. Data classes insert on acNovo and update on acEditar;
// the ordinals are stored and passed as modes (1 insert, 3 update), so their order is fixed.
enum class TAcao {
    acNulo,
    acNovo,
    acClonar,
    acEditar,
    acExcluir,
    acDesconto,
    acAcrescimo,
    acAbrir,
    acFechar,
    acCompensar,
    acVisualizar,
};
