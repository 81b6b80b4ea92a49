"""What the structure checks read of a C++ source: its code alone, comments and literals blanked."""
import re

_COMENTARIOS_E_LITERAIS = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def sem_comentarios(texto):
    """The text with comments, string and character literals blanked, line breaks and columns kept."""
    return _COMENTARIOS_E_LITERAIS.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), texto)
