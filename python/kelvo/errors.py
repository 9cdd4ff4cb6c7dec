"""Errors of the instrument's error queue as Python exceptions."""


class KelvoError(Exception):
    """An error the instrument queued: its SCPI number and its text ("Undefined header;FOO").

    errors holds every (number, text) read with it, oldest first; this exception stands for the
    first of them.
    """

    def __init__(self, number, text, errors=None):
        super().__init__(number, text)
        self.number = number
        self.text = text
        self.errors = list(errors) if errors is not None else [(number, text)]

    def __str__(self):
        return "%d, \"%s\"" % (self.number, self.text)


def parse_error(answer):
    """(number, text) of an answer of SYSTem:ERRor?, such as "-113,"Undefined header;FOO""
    enclosed in one more pair of double quotes."""
    text = answer.strip()
    if len(text) >= 2 and text[0] == text[-1] == '"':
        text = text[1:-1]
    number, _, message = text.partition(",")
    message = message.strip()
    if len(message) >= 2 and message[0] == message[-1] == '"':
        message = message[1:-1]
    return int(number), message
