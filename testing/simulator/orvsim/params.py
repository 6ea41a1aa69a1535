"""Parameters of control requests: query string, form or JSON body, merged.

Control requests name everything by flat keys (path=/x&size=10&fault=stall),
whichever way they arrive; a JSON body may also nest the fault as
{"fault": {"kind": "stall", "seconds": 5}}.
"""
import json
import urllib.parse


class ParamError(ValueError):
    """A control request that cannot be carried out; answered with 400."""


class Params:
    def __init__(self, values):
        self._values = dict(values)

    def __contains__(self, name):
        return name in self._values

    def keys(self):
        return self._values.keys()

    def text(self, name, default=None):
        value = self._values.get(name)
        if value is None:
            return default
        return value if isinstance(value, str) else json.dumps(value)

    def integer(self, name, default, low, high):
        value = self._values.get(name)
        if value is None or value == "":
            return default
        try:
            number = int(value)
        except (TypeError, ValueError):
            raise ParamError("%s must be a whole number, not %r" % (name, value)) from None
        if not low <= number <= high:
            raise ParamError("%s must lie in %d..%d" % (name, low, high))
        return number

    def number(self, name, default, low, high):
        value = self._values.get(name)
        if value is None or value == "":
            return default
        try:
            number = float(value)
        except (TypeError, ValueError):
            raise ParamError("%s must be a number, not %r" % (name, value)) from None
        if not low <= number <= high:
            raise ParamError("%s must lie in %g..%g" % (name, low, high))
        return number

    def flag(self, name):
        value = self._values.get(name)
        if isinstance(value, bool):
            return value
        return str(value).lower() in ("1", "true", "yes", "on")


def parse(query, body, content_type):
    values = {}
    for name, value in urllib.parse.parse_qsl(query, keep_blank_values=True):
        values[name] = value
    values.update(body_values(body, content_type))
    return Params(values)


def body_values(body, content_type):
    if not body.strip():
        return {}
    if "json" in (content_type or "").lower() or body.lstrip()[:1] == b"{":
        return json_values(body)
    try:
        text = body.decode("utf-8")
    except UnicodeDecodeError:
        raise ParamError("the form body is not UTF-8") from None
    return dict(urllib.parse.parse_qsl(text, keep_blank_values=True))


def json_values(body):
    try:
        values = json.loads(body)
    except ValueError as error:
        raise ParamError("the JSON body does not parse: %s" % error) from None
    if not isinstance(values, dict):
        raise ParamError("the JSON body must be an object")
    fault = values.get("fault")
    if isinstance(fault, dict):
        values = {**values, **fault, "fault": fault.get("kind")}
    return values
