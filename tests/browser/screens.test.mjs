// The screens through the front panel: from the main screen through the menu to a channel's
// pulse screen, the pulse width typed on the keypad, and the value read back over SCPI on the
// USBTMC socket.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createConnection } from 'node:net';
import { Panel, eventually, golden } from './panel.mjs';

const panel = new Panel();
let usbtmcPort;

before(async () => {
  await panel.start('--usbtmc-port', '0');
  await eventually(() => /USBTMC socket 127\.0\.0\.1:(\d+)/.test(panel.stderr), 'the socket');
  usbtmcPort = Number(/USBTMC socket 127\.0\.0\.1:(\d+)/.exec(panel.stderr)[1]);
});
after(() => panel.stop());

// One query on the raw SCPI socket; its answer without the line end.
function query(line) {
  return new Promise((resolve, reject) => {
    const socket = createConnection({ host: '127.0.0.1', port: usbtmcPort });
    let answer = '';
    socket.setEncoding('latin1');
    socket.on('connect', () => socket.write(`${line}\n`));
    socket.on('data', (chunk) => {
      answer += chunk;
      if (answer.includes('\n')) {
        socket.end();
        resolve(answer.slice(0, answer.indexOf('\n')));
      }
    });
    socket.on('error', reject);
  });
}

// Taps a point of the display and waits for the picture that follows.
async function tapAndWait(x, y) {
  await panel.tap(x, y);
  await panel.settled();
}

test('the pulse width typed on channel 2\'s pulse screen reads back over SCPI', async () => {
  await eventually(() => panel.shows(golden('screens', 'main')), 'the main screen');
  await tapAndWait(40, 299); // the menu icon
  await eventually(() => panel.shows(golden('screens', 'menu')), 'the menu');
  await tapAndWait(208, 163); // "Channels"
  await eventually(() => panel.shows(golden('screens', 'channels')), 'the channel overview');
  await tapAndWait(380, 124); // channel 2
  await tapAndWait(364, 73); // its mode
  await tapAndWait(208, 163); // "Pulse"
  assert.equal(await query(':SOUR:CHAN2:MODE?'), 'PULS');
  await tapAndWait(364, 226); // edit: the pulse screen
  await tapAndWait(324, 124); // the pulse width: the real-value editor
  await tapAndWait(116, 194); // 7
  await tapAndWait(364, 132); // 5
  await tapAndWait(140, 300); // confirm
  const width = await query(':SOUR:CHAN2:PULS:PULS?');
  assert.ok(Math.abs(Number(width) - 75e-6) < 1e-12, `75 us, not ${width}`);
  const other = await query(':SOUR:CHAN1:PULS:PULS?');
  assert.ok(Math.abs(Number(other) - 0.5e-3) < 1e-12, `channel 1 unchanged, not ${other}`);
});
