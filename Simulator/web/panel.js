'use strict';

// The live front panel: server-sent events say what changed; the page then fetches it.
const display = document.getElementById('display');
const displayContext = display.getContext('2d');
const consoleView = document.getElementById('console');
const waveform = new WaveformView(document.getElementById('waveform'),
                                  document.getElementById('waveform-info'));

// Frames: at most one fetch at a time, always of the newest frame announced. Numbers start
// afresh when a reset restarts the simulator.
let frameWanted = 0;
let frameShown = 0;
let frameLoading = false;
async function loadFrame() {
  if (frameLoading) return;
  frameLoading = true;
  try {
    while (frameShown !== frameWanted) {
      const number = frameWanted;
      const response = await fetch(`/api/frame.png?n=${number}`, { cache: 'no-store' });
      if (!response.ok) break;
      const bitmap = await createImageBitmap(await response.blob(), { colorSpaceConversion: 'none' });
      displayContext.drawImage(bitmap, 0, 0);
      frameShown = number;
      display.dataset.frame = String(number);
      setDownloadable(screenshotLink, true);
    }
  } catch (error) {
    // the simulator went away; the event stream reconnects and announces the next frame
  } finally {
    frameLoading = false;
  }
}

// A download link that works only while there is something to download.
const screenshotLink = document.getElementById('screenshot');
const vcdLink = document.getElementById('vcd');
function setDownloadable(link, enabled) {
  if (!link.dataset.href) link.dataset.href = link.getAttribute('href');
  if (enabled) link.setAttribute('href', link.dataset.href);
  else link.removeAttribute('href');
  link.setAttribute('aria-disabled', String(!enabled));
}

// The outputs: the pattern that plays, or why none does. A failed generation pass stops the
// outputs and reports its reason as a parameter error, which the console shows as it is queued
// (the page reads no error queue, which reading would empty); the newest such reason since a
// pattern was last shown goes with the empty view.
let connectedBefore = false;
let failure = '';
let consoleLine = '';
function noteConsoleLines(text) {
  const lines = (consoleLine + text.replace(/\x1b\[[0-9;]*m/g, '')).split('\n');
  consoleLine = lines.pop();
  for (const line of lines) {
    const error = /Signal error: (Parameter error) "([^"]*)"/.exec(line);
    if (error) {
      failure = error[2] ? `${error[1]}; ${error[2]}` : error[1];
      loadWaveform();
    }
  }
}

async function loadWaveform() {
  try {
    const response = await fetch('/api/waveform', { cache: 'no-store' });
    if (response.ok) {
      waveform.show(await response.json());
      failure = '';
      setDownloadable(vcdLink, true);
      return;
    }
    const reason = (await response.json().catch(() => ({}))).error || 'no pattern plays';
    waveform.clear(failure ? `${reason} · ${failure}` : reason, failure !== '');
    setDownloadable(vcdLink, false);
  } catch (error) {
    // the simulator went away; the event stream reconnects and the view empties then
  }
}

// The debug console with its colours (bold, red, green, yellow, cyan; anything else plain).
const consoleLimit = 200000;
let consoleStyle = { bold: false, colour: 0 };
function appendConsole(text) {
  const atBottom = consoleView.scrollTop + consoleView.clientHeight >= consoleView.scrollHeight - 4;
  const parts = text.replace(/\r/g, '').split(/\x1b\[([0-9;]*)m/);
  parts.forEach((part, index) => {
    if (index % 2 === 1) {
      for (const code of part.split(';').map(Number)) {
        if (code === 0) consoleStyle = { bold: false, colour: 0 };
        else if (code === 1) consoleStyle.bold = true;
        else if (code >= 30 && code <= 37) consoleStyle.colour = code;
      }
      return;
    }
    if (!part) return;
    const span = document.createElement('span');
    span.textContent = part;
    if (consoleStyle.bold) span.classList.add('bold');
    if (consoleStyle.colour) span.classList.add(`c${consoleStyle.colour}`);
    consoleView.appendChild(span);
  });
  while (consoleView.textContent.length > consoleLimit && consoleView.firstChild) {
    consoleView.removeChild(consoleView.firstChild);
  }
  if (atBottom) consoleView.scrollTop = consoleView.scrollHeight;
}

function connect() {
  const link = document.getElementById('link');
  const events = new EventSource('/api/events');
  events.onopen = () => {
    link.textContent = 'live';
    link.classList.remove('offline');
    consoleView.textContent = ''; // the stream starts with the whole console kept
    consoleStyle = { bold: false, colour: 0 };
    consoleLine = '';
    failure = '';
    // A new stream may come from a simulator started afresh: nothing it has not announced shows.
    frameShown = 0;
    setDownloadable(screenshotLink, false);
    setDownloadable(vcdLink, false);
    // The stream announces a pattern that plays already; a simulator started afresh has none.
    waveform.clear(connectedBefore ? 'no pattern since the restart' : 'no pattern yet');
    connectedBefore = true;
  };
  events.onerror = () => {
    link.textContent = 'reconnecting';
    link.classList.add('offline');
  };
  events.addEventListener('frame', (e) => {
    frameWanted = JSON.parse(e.data).number;
    loadFrame();
  });
  events.addEventListener('console', (e) => {
    const text = JSON.parse(e.data).text;
    appendConsole(text);
    noteConsoleLines(text);
  });
  events.addEventListener('pattern', () => loadWaveform());
  events.addEventListener('led', (e) => {
    document.getElementById('led').style.background = JSON.parse(e.data).css;
  });
  // Newer pages watch the panel, which serves a few at a time: this one leaves them its place.
  events.addEventListener('closed', () => {
    events.close();
    link.textContent = 'closed: opened in newer pages';
    link.classList.add('offline');
  });
}

function post(path) {
  return fetch(path, { method: 'POST' });
}

document.getElementById('restart').addEventListener('click', () => post('/api/restart'));
document.getElementById('trigger').addEventListener('click', () => post('/api/trigger?level=pulse'));
const gate = document.getElementById('gate');
gate.addEventListener('click', () => {
  const high = gate.getAttribute('aria-pressed') !== 'true';
  gate.setAttribute('aria-pressed', String(high));
  post(`/api/gate?level=${high ? 'high' : 'low'}`);
});
const plotMiddle = () => (waveform.labelWidth + waveform.plotRight()) / 2;
document.getElementById('zoom-in').addEventListener('click', () => waveform.zoom(0.5, plotMiddle()));
document.getElementById('zoom-out').addEventListener('click', () => waveform.zoom(2, plotMiddle()));
document.getElementById('zoom-fit').addEventListener('click', () => waveform.fit());

// Touches of the display go to the panel's touch controller; without one the server answers 404
// and the page stops sending.
let touchAvailable = true;
let touching = false;
function touch(action, e) {
  if (!touchAvailable) return;
  const bounds = display.getBoundingClientRect();
  const x = Math.min(Math.max(Math.floor((e.clientX - bounds.left) * 480 / bounds.width), 0), 479);
  const y = Math.min(Math.max(Math.floor((e.clientY - bounds.top) * 320 / bounds.height), 0), 319);
  fetch(`/api/touch?action=${action}&x=${x}&y=${y}`, { method: 'POST' })
    .then((response) => { if (response.status === 404) touchAvailable = false; })
    .catch(() => {});
}
display.addEventListener('pointerdown', (e) => {
  touching = true;
  display.setPointerCapture(e.pointerId);
  touch('press', e);
});
display.addEventListener('pointermove', (e) => { if (touching) touch('move', e); });
display.addEventListener('pointerup', (e) => { touching = false; touch('release', e); });

connect();
