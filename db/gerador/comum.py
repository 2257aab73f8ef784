"""Small helpers shared by the demo store data and the demo platform catalogue."""

import uuid as _uuid

# Fixed namespace: the same label always gives the same identifier, so generated files are stable.
_ESPACO = _uuid.UUID("6f1d2c3a-5b4e-4f70-9a81-2c3d4e5f6a7b")


def uuid_de(rotulo):
    """A stable platform identifier for a row, derived from a label such as "produtos/2001"."""
    return str(_uuid.uuid5(_ESPACO, rotulo))


def digito_gtin(dados):
    """GS1 check digit of a string of digits (weights 3 and 1 from the rightmost data digit)."""
    soma = sum(int(d) * (3 if i % 2 == 0 else 1) for i, d in enumerate(reversed(dados)))
    return str((10 - soma % 10) % 10)


def gtin13(dados12):
    assert len(dados12) == 12 and dados12.isdigit()
    return dados12 + digito_gtin(dados12)


DIAS_SEMANA = {  # day number as the store keeps it (1 = Sunday) and its name
    1: "Domingo", 2: "Segunda-feira", 3: "Terça-feira", 4: "Quarta-feira", 5: "Quinta-feira",
    6: "Sexta-feira", 7: "Sábado",
}

ZERO = "1899-12-30"  # the zero date of the date-time scale: schedule hours are stored as times on it


def hora_no_zero(hora):
    return f"{ZERO} {hora}"
