'use strict';

// The FPGA's outputs over one sequence (or the first part of a long one) on a canvas: a row per
// output, a time axis, zoom around the pointer and dragging along the time axis.
class WaveformView {
  constructor(canvas, info) {
    this.canvas = canvas;
    this.info = info;
    this.data = null;
    this.from = 0;       // picoseconds at the left edge
    this.to = 1;         // picoseconds at the right edge
    this.labelWidth = 58;
    this.axisHeight = 22;
    this.rows = ['ch1', 'ch2', 'ch3', 'ch4', 'ch5', 'ch6', 'ch7', 'ch8', 'marker'];
    this.listen();
    this.draw();
  }

  show(data) {
    this.data = data;
    this.fit();
    const period = WaveformView.formatTime(data.sequencePicos);
    const clock = (data.clockHz / 1e6).toFixed(3).replace(/\.?0+$/, '');
    this.info.textContent = `pattern ${data.number} · clock ${clock} MHz · ` +
      (data.periodic ? `period ${period}` : `one-shot, ${period}`) +
      (data.truncated ? ` · first ${WaveformView.formatTime(data.shownPicos)} shown` : '');
  }

  fit() {
    this.from = 0;
    this.to = Math.max(this.data ? this.data.shownPicos : 1, 1);
    this.draw();
  }

  zoom(factor, atX) {
    const span = this.to - this.from;
    const width = this.plotWidth();
    const anchor = this.from + span * Math.min(Math.max((atX - this.labelWidth) / width, 0), 1);
    const limit = this.data ? Math.max(this.data.shownPicos, 1) : 1;
    const newSpan = Math.min(Math.max(span * factor, 1), limit);
    this.from = anchor - (anchor - this.from) * newSpan / span;
    this.to = this.from + newSpan;
    this.clamp(limit);
    this.draw();
  }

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
      dragX = e.offsetX;
      this.canvas.setPointerCapture(e.pointerId);
    });
    this.canvas.addEventListener('pointermove', (e) => {
      if (dragX === null || !this.data) return;
      const shift = (dragX - e.offsetX) * (this.to - this.from) / this.plotWidth();
      dragX = e.offsetX;
      this.from += shift;
      this.to += shift;
      this.clamp(Math.max(this.data.shownPicos, 1));
      this.draw();
    });
    this.canvas.addEventListener('pointerup', () => { dragX = null; });
    window.addEventListener('resize', () => this.draw());
  }

  plotWidth() { return Math.max(this.canvas.width - this.labelWidth - 8, 1); }

  xOf(picos) { return this.labelWidth + (picos - this.from) * this.plotWidth() / (this.to - this.from); }

  draw() {
    const canvas = this.canvas;
    const scale = window.devicePixelRatio || 1;
    const cssWidth = canvas.clientWidth || canvas.width;
    if (canvas.width !== Math.round(cssWidth * scale)) {
      canvas.width = Math.round(cssWidth * scale);
      canvas.height = Math.round((canvas.clientHeight || 300) * scale);
    }
    const ctx = canvas.getContext('2d');
    ctx.fillStyle = '#fff';
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    ctx.font = `${11 * scale}px ui-monospace, monospace`;
    const rowHeight = (canvas.height - this.axisHeight * scale) / this.rows.length;
    this.rows.forEach((name, row) => {
      ctx.fillStyle = row === 8 ? '#a05a00' : '#334';
      ctx.fillText(name, 6 * scale, (row + 0.65) * rowHeight);
    });
    if (!this.data) return;
    this.rows.forEach((_, row) => this.drawRow(ctx, row, rowHeight, scale));
    this.drawAxis(ctx, rowHeight * this.rows.length, scale);
  }

  levelOf(change, row) { return row === 8 ? (change[2] ? 1 : 0) : (change[1] >> row) & 1; }

  drawRow(ctx, row, rowHeight, scale) {
    const changes = this.data.changes;
    const top = row * rowHeight + rowHeight * 0.2;
    const bottom = (row + 1) * rowHeight - rowHeight * 0.2;
    const yOf = (level) => (level ? top : bottom);
    ctx.strokeStyle = row === 8 ? '#c07000' : '#1f6fb5';
    ctx.lineWidth = 1.5 * scale;
    // The level at the left edge, then a step at every change within the view.
    let first = 0;
    while (first < changes.length && changes[first][0] <= this.from) ++first;
    let level = first > 0 ? this.levelOf(changes[first - 1], row) : 0;
    let x = this.labelWidth;
    ctx.beginPath();
    ctx.moveTo(x, yOf(level));
    for (const change of changes.slice(first)) {
      const next = this.levelOf(change, row);
      if (next === level) continue;
      const at = this.xOf(change[0]);
      if (at > this.canvas.width) break;
      x = Math.max(at, x);
      ctx.lineTo(x, yOf(level));
      ctx.lineTo(x, yOf(next));
      level = next;
    }
    ctx.lineTo(Math.min(this.xOf(this.data.shownPicos), this.canvas.width), yOf(level));
    ctx.stroke();
    ctx.strokeStyle = '#e4e6ea';
    ctx.lineWidth = 1;
    ctx.beginPath();
    ctx.moveTo(0, (row + 1) * rowHeight);
    ctx.lineTo(this.canvas.width, (row + 1) * rowHeight);
    ctx.stroke();
  }

  drawAxis(ctx, y, scale) {
    const span = this.to - this.from;
    const raw = span / 8;
    const magnitude = Math.pow(10, Math.floor(Math.log10(raw)));
    const step = [1, 2, 5, 10].map((m) => m * magnitude).find((s) => s >= raw);
    ctx.fillStyle = '#334';
    ctx.strokeStyle = '#bbc';
    for (let t = Math.ceil(this.from / step) * step; t <= this.to; t += step) {
      const x = this.xOf(t);
      ctx.beginPath();
      ctx.moveTo(x, 0);
      ctx.lineTo(x, y + 4 * scale);
      ctx.stroke();
      ctx.fillText(WaveformView.formatTime(t), x + 2 * scale, y + 15 * scale);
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
