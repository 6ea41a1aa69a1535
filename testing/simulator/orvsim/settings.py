"""The simulator's ports, from the build's endpoints.json (loopback flavour).

Keys the file lacks, or all of them without a file, take the loopback
defaults.
"""
import json

DEFAULT_PORTS = {"http_port": 18080, "https_port": 18443, "proxy_port": 18128}


class SettingsError(Exception):
    pass


def load_ports(path):
    if not path:
        return dict(DEFAULT_PORTS)
    try:
        with open(path, encoding="utf-8") as f:
            values = json.load(f)
    except (OSError, ValueError) as error:
        raise SettingsError("cannot read %s: %s" % (path, error)) from None
    if not isinstance(values, dict):
        raise SettingsError("%s holds no JSON object" % path)
    return {name: port(values, name, default) for name, default in DEFAULT_PORTS.items()}


def port(values, name, default):
    value = values.get(name, default)
    if not isinstance(value, int) or isinstance(value, bool) or not 0 < value < 65536:
        raise SettingsError("%s is not a port: %r" % (name, value))
    return value
