"""Python driver of the Kelvo pulse and pattern generator (PyMeasure conventions)."""

from .errors import KelvoError
from .instrument import Channel, Kelvo

__all__ = ["Channel", "Kelvo", "KelvoError"]
