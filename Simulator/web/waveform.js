'use strict';

// The FPGA's outputs over one sequence (or the first part of a long one) on a canvas: a row per
// output, a time axis, zoom around the pointer and dragging along the time axis. All geometry is
// in CSS pixels, the unit of pointer events; the canvas holds devicePixelRatio times as many
// pixels, and its context is scaled to match, so that zoom and drag follow the pointer at any
// pixel ratio.
class WaveformView {
  constructor(canvas, info) {
    this.canvas = canvas;
    this.info = info;
    this.data = null;
    this.from = 0;       // picoseconds at the left edge of the plot
    this.to = 1;         // picoseconds at its right edge
    this.font = '11px ui-monospace, monospace';
    this.axisHeight = 22;
    this.rightMargin = 8;
    this.rows = ['ch1', 'ch2', 'ch3', 'ch4', 'ch5', 'ch6', 'ch7', 'ch8', 'marker'];
    this.labelWidth = this.measureLabels();
    this.axisLabels = []; // [left, right] of each time label drawn last
    this.listen();
    this.draw();
  }

  // The plot starts right of the widest row label, with room on both sides.
  measureLabels() {
    const ctx = this.canvas.getContext('2d');
    ctx.font = this.font;
    return Math.ceil(Math.max(...this.rows.map((name) => ctx.measureText(name).width))) + 14;
  }

  show(data) {
    this.data = data;
    this.fit();
    const period = WaveformView.formatTime(data.sequencePicos);
    const clock = (data.clockHz / 1e6).toFixed(3).replace(/\.?0+$/, '');
    this.info.textContent = `pattern ${data.number} · clock ${clock} MHz · ` +
      (data.periodic ? `period ${period}` : `one-shot, ${period}`) +
      (data.truncated ? ` · first ${WaveformView.formatTime(data.shownPicos)} shown` : '');
    this.info.classList.remove('failed');
  }

  // Nothing plays: the rows stay empty and the information says why.
  clear(reason, failed = false) {
    this.data = null;
    this.info.textContent = reason;
    this.info.classList.toggle('failed', failed);
    this.fit();
  }

  fit() {
    this.from = 0;
    this.to = Math.max(this.data ? this.data.shownPicos : 1, 1);
    this.draw();
  }

  // Zooms by factor, keeping the time under x (CSS pixels from the canvas's left edge) in place.
  zoom(factor, x) {
    const span = this.to - this.from;
    const anchor = this.timeAt(Math.min(Math.max(x, this.labelWidth), this.plotRight()));
    const limit = this.limit();
    const newSpan = Math.min(Math.max(span * factor, 1), limit);
    this.from = anchor - (anchor - this.from) * newSpan / span;
    this.to = this.from + newSpan;
    this.clamp(limit);
    this.draw();
  }

  // Moves the view by dx CSS pixels, the time under the pointer staying under it.
  pan(dx) {
    const shift = -dx * (this.to - this.from) / this.plotWidth();
    this.from += shift;
    this.to += shift;
    this.clamp(this.limit());
    this.draw();
  }

  limit() { return this.data ? Math.max(this.data.shownPicos, 1) : 1; }

  clamp(limit) {
    const span = this.to - this.from;
    if (this.from < 0) { this.from = 0; this.to = span; }
    if (this.to > limit) { this.to = limit; this.from = Math.max(limit - span, 0); }
  }

  listen() {
    this.canvas.addEventListener('wheel', (e) => {
      e.preventDefault();
      this.zoom(e.deltaY < 0 ? 0.8 : 1.25, e.offsetX);
    }, { passive: false });
    let dragX = null;
    this.canvas.addEventListener('pointerdown', (e) => {
      dragX = e.clientX;
      this.canvas.setPointerCapture(e.pointerId);
    });
    this.canvas.addEventListener('pointermove', (e) => {
      if (dragX === null || !this.data) return;
      this.pan(e.clientX - dragX);
      dragX = e.clientX;
    });
    const end = () => { dragX = null; };
    this.canvas.addEventListener('pointerup', end);
    this.canvas.addEventListener('pointercancel', end);
    window.addEventListener('resize', () => this.draw());
  }

  cssWidth() { return this.canvas.clientWidth || this.canvas.width; }
  cssHeight() { return this.canvas.clientHeight || this.canvas.height; }
  plotRight() { return this.cssWidth() - this.rightMargin; }
  plotWidth() { return Math.max(this.plotRight() - this.labelWidth, 1); }
  xOf(picos) { return this.labelWidth + (picos - this.from) * this.plotWidth() / (this.to - this.from); }
  timeAt(x) { return this.from + (x - this.labelWidth) * (this.to - this.from) / this.plotWidth(); }

  draw() {
    const canvas = this.canvas;
    const scale = window.devicePixelRatio || 1;
    const width = this.cssWidth();
    const height = this.cssHeight();
    if (canvas.width !== Math.round(width * scale) || canvas.height !== Math.round(height * scale)) {
      canvas.width = Math.round(width * scale);
      canvas.height = Math.round(height * scale);
    }
    const ctx = canvas.getContext('2d');
    ctx.setTransform(scale, 0, 0, scale, 0, 0);
    ctx.fillStyle = '#fff';
    ctx.fillRect(0, 0, width, height);
    ctx.font = this.font;
    ctx.textBaseline = 'alphabetic';
    const rowHeight = (height - this.axisHeight) / this.rows.length;
    this.rows.forEach((name, row) => {
      ctx.fillStyle = row === 8 ? '#a05a00' : '#334';
      ctx.fillText(name, 6, (row + 0.65) * rowHeight);
    });
    this.axisLabels = [];
    if (!this.data) return;
    // Traces stay within the plot, right of the labels.
    ctx.save();
    ctx.beginPath();
    ctx.rect(this.labelWidth, 0, this.plotRight() - this.labelWidth, height);
    ctx.clip();
    this.rows.forEach((_, row) => this.drawRow(ctx, row, rowHeight));
    ctx.restore();
    this.drawAxis(ctx, rowHeight * this.rows.length);
  }

  levelOf(change, row) { return row === 8 ? (change[2] ? 1 : 0) : (change[1] >> row) & 1; }

  drawRow(ctx, row, rowHeight) {
    const changes = this.data.changes;
    const top = row * rowHeight + rowHeight * 0.2;
    const bottom = (row + 1) * rowHeight - rowHeight * 0.2;
    const yOf = (level) => (level ? top : bottom);
    ctx.strokeStyle = row === 8 ? '#c07000' : '#1f6fb5';
    ctx.lineWidth = 1.5;
    // The level at the left edge, then a step at every change within the view.
    let first = 0;
    while (first < changes.length && changes[first][0] <= this.from) ++first;
    let level = first > 0 ? this.levelOf(changes[first - 1], row) : 0;
    let x = this.labelWidth;
    const right = this.plotRight();
    ctx.beginPath();
    ctx.moveTo(x, yOf(level));
    for (let i = first; i < changes.length; ++i) {
      const next = this.levelOf(changes[i], row);
      if (next === level) continue;
      const at = this.xOf(changes[i][0]);
      if (at > right) break;
      x = Math.max(at, x);
      ctx.lineTo(x, yOf(level));
      ctx.lineTo(x, yOf(next));
      level = next;
    }
    ctx.lineTo(Math.min(this.xOf(this.data.shownPicos), right), yOf(level));
    ctx.stroke();
    ctx.strokeStyle = '#e4e6ea';
    ctx.lineWidth = 1;
    ctx.beginPath();
    ctx.moveTo(0, (row + 1) * rowHeight);
    ctx.lineTo(this.cssWidth(), (row + 1) * rowHeight);
    ctx.stroke();
  }

  // Ticks at 1, 2 or 5 times a power of ten; each label right of its tick, or left of it where
  // it would pass the canvas's right edge, and left out where it would touch the one before.
  drawAxis(ctx, y) {
    const span = this.to - this.from;
    const raw = span / 8;
    const magnitude = Math.pow(10, Math.floor(Math.log10(raw)));
    const step = [1, 2, 5, 10].map((m) => m * magnitude).find((s) => s >= raw);
    ctx.fillStyle = '#334';
    ctx.strokeStyle = '#bbc';
    let lastRight = -Infinity;
    for (let t = Math.ceil(this.from / step) * step; t <= this.to; t += step) {
      const x = this.xOf(t);
      ctx.beginPath();
      ctx.moveTo(x, 0);
      ctx.lineTo(x, y + 4);
      ctx.stroke();
      const text = WaveformView.formatTime(t);
      const width = ctx.measureText(text).width;
      let left = x + 2;
      if (left + width > this.cssWidth() - 1) left = x - 2 - width;
      if (left < lastRight + 6) continue;
      ctx.fillText(text, left, y + 15);
      this.axisLabels.push([left, left + width]);
      lastRight = left + width;
    }
  }

  static formatTime(picos) {
    const units = [[1e9, 'ms'], [1e6, 'µs'], [1e3, 'ns'], [1, 'ps']];
    if (picos === 0) return '0';
    for (const [size, name] of units) {
      if (Math.abs(picos) >= size) return `${+(picos / size).toPrecision(4)} ${name}`;
    }
    return `${picos} ps`;
  }
}
