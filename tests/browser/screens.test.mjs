// The screens through the front panel: from the main screen through the menu to a channel's
// pulse screen, the pulse width typed on the keypad, and the value read back over SCPI on the
// USBTMC socket.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Panel, eventually, golden } from './panel.mjs';

const panel = new Panel();
const query = (line) => panel.query(line);

before(() => panel.startWithScpi());
after(() => panel.stop());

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
