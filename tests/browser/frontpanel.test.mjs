// The front panel's page: the display as the firmware draws it, the console, the LED, the restart
// button and the touches of the display.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { get } from 'node:http';
import { Panel, eventually, golden } from './panel.mjs';

const panel = new Panel();
const splash = golden('display', 'splash');
const mainScreen = golden('screens', 'main');

before(() => panel.start());
after(() => panel.stop());

test('the page shows the main screen the firmware draws, the console and the breathing LED',
     async () => {
  await eventually(() => panel.shows(mainScreen), 'the main screen on the page');
  const page = panel.page;
  await eventually(async () => (await page.textContent('#console')).includes('FW-Version'),
                   'the boot banner in the console');
  assert.equal(await page.textContent('#link'), 'live');
  const colours = new Set();
  await eventually(async () => {
    colours.add(await page.$eval('#led', (led) => led.style.background));
    return colours.size >= 3;
  }, 'three colours of the breathing LED');
});

test('the restart button resets the instrument: the display goes dark, the splash returns for '
     + 'five seconds, then the main screen', async () => {
  await eventually(() => panel.shows(mainScreen), 'the main screen');
  await panel.page.click('#restart');
  await eventually(() => panel.displayIsDark(), 'a dark display while the controller restarts');
  await eventually(() => panel.shows(splash), 'the splash after the restart');
  await eventually(() => panel.shows(mainScreen), 'the main screen after the splash');
  assert.equal(await panel.page.textContent('#link'), 'live');
});

test('touches of the display reach the touch controller', async () => {
  const page = panel.page;
  const box = await page.locator('#display').boundingBox();
  await page.mouse.click(box.x + 100, box.y + 100);
  const statuses = await page.evaluate(async () => {
    const answers = [];
    for (const query of ['press&x=100&y=100', 'move&x=120&y=110', 'release&x=120&y=110',
                         'press&x=480&y=0']) {
      answers.push((await fetch(`/api/touch?action=${query}`, { method: 'POST' })).status);
    }
    return answers;
  });
  assert.deepEqual(statuses, [204, 204, 204, 400]);
});

// Last, as it leaves the page closed: the server keeps four event streams, and a new one ends
// the one open longest, the page's.
test('a page whose event stream newer watchers take says so and stays away', async () => {
  const streams = [];
  for (let i = 0; i < 4; ++i) {
    await new Promise((resolve, reject) => {
      const request = get(`${panel.origin}/api/events`, (response) => {
        assert.equal(response.statusCode, 200);
        response.once('data', resolve);
      });
      request.on('error', reject);
      streams.push(request);
    });
  }
  await eventually(async () => (await panel.page.textContent('#link')).startsWith('closed'),
                   'the page saying its stream was closed');
  await new Promise((resolve) => setTimeout(resolve, 1500)); // longer than the retry time
  assert.match(await panel.page.textContent('#link'), /^closed/);
  for (const request of streams) request.destroy();
});
